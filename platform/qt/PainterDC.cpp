#include "PainterDC.h"

#include <QColor>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

namespace tq {

PainterDC::PainterDC(QPainter& painter) : m_painter(painter) {}

Rect PainterDC::VisibleRect() const {
    const QPaintDevice* device = m_painter.device();
    if (device == nullptr) {
        return Rect{};
    }
    // The device's size counts device pixels, at least as many as logical ones, so the rectangle
    // is never smaller than what shows.
    QRectF visible = m_painter.combinedTransform().inverted().mapRect(
        QRectF(0, 0, device->width(), device->height()));
    if (m_painter.hasClipping()) {
        visible &= m_painter.clipBoundingRect();
    }
    const QRect r = visible.toAlignedRect();
    return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void PainterDC::FillRect(const Rect& rect, std::uint32_t rgb) {
    if (rect.Width() <= 0 || rect.Height() <= 0) {
        return;
    }
    m_painter.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                       QColor::fromRgb(static_cast<QRgb>(rgb & 0xFFFFFFu)));
}

void PainterDC::CopyPixels(int x, int y, const DibPixels& picture) {
    // Wraps the decoded pixels without copying; they outlive the draw below.
    const QImage image(reinterpret_cast<const uchar*>(picture.argb.data()), picture.width,
                       picture.height, static_cast<qsizetype>(picture.width) * 4,
                       QImage::Format_ARGB32);
    if (image.isNull()) {
        return;
    }
    m_painter.save();
    m_painter.setCompositionMode(QPainter::CompositionMode_Source); // SRCCOPY replaces
    // Unscaled in the window's own pixels; a display scale above 1 stretches the picture, and
    // then smoothly rather than in blocks.
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter.drawImage(QPoint(x, y), image);
    m_painter.restore();
}

} // namespace tq
