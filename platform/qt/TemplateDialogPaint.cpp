// Painting a dialog window: the window's own background, then the dialog object's painting
// through one painter that every device context of this paint shares; and the window's icon.
#include "platform/qt/TemplateDialog.h"

#include "platform/qt/IconImages.h"
#include "platform/qt/PainterDC.h"
#include "platform/qt/ProgramWindows.h"

#include <QPainter>

namespace tq::qt {

namespace {

// Marks the paint in progress for as long as the dialog object paints, whatever happens.
class PaintScope {
public:
    PaintScope(QPainter*& slot, QPainter& painter, std::unique_ptr<CDC>& dc)
        : m_slot(slot), m_dc(dc) {
        m_slot = &painter;
        EnterPaint();
    }
    ~PaintScope() {
        m_dc.reset();
        m_slot = nullptr;
        LeavePaint();
    }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

private:
    QPainter*& m_slot;
    std::unique_ptr<CDC>& m_dc;
};

} // namespace

void TemplateDialog::paintEvent(QPaintEvent* /*event*/) {
    // Qt has filled the background already: that is the default painting.
    QPainter painter(this);
    if (m_clientOrigin != QPoint(0, 0)) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.translate(m_clientOrigin);
        painter.setClipRect(QRect(QPoint(0, 0), m_clientSize));
    }
    PaintScope scope(m_painter, painter, m_paintDC);
    m_client.WindowPaint();
}

CDC* TemplateDialog::PaintDC() {
    if (m_painter == nullptr) {
        return nullptr;
    }
    if (!m_paintDC) {
        m_paintDC = std::make_unique<PainterDC>(*m_painter);
    }
    return m_paintDC.get();
}

void TemplateDialog::EraseIconBackground() {
    if (m_painter != nullptr) {
        m_painter->fillRect(QRect(QPoint(0, 0), m_clientSize), palette().window());
    }
}

void TemplateDialog::DrawIcon(int x, int y, const IconResource& icon) {
    if (m_painter == nullptr) {
        return;
    }
    // On a display of more pixels to the point, a finer picture of at least the device size,
    // when the resource has one; else the standard image.
    const qreal scale = m_painter->device()->devicePixelRatioF();
    if (scale > 1.0 && !icon.pictures.empty()) {
        const QRect target(x, y, kStandardIconSize, kStandardIconSize);
        m_painter->drawPixmap(target, IconOf(icon).pixmap(target.size(), scale));
        return;
    }
    m_painter->drawImage(QPoint(x, y), IconImageOfSize(icon, kStandardIconSize));
}

// Decoding the pictures is most of what an icon costs: each resource is decoded once for the
// window, however often it is set or drawn.
const QIcon& TemplateDialog::IconOf(const IconResource& icon) {
    if (m_iconResource != &icon) {
        m_icon = IconToQIcon(icon);
        m_iconResource = &icon;
    }
    return m_icon;
}

// The window system keeps one icon per window for both sizes; it holds every image of the
// resource, so the big and the small one each find theirs, and setting the other size again
// changes nothing.
void TemplateDialog::SetIcon(const IconResource& icon, bool /*big*/) {
    if (m_iconResource == &icon && !windowIcon().isNull()) {
        return;
    }
    setWindowIcon(IconOf(icon));
}

} // namespace tq::qt
