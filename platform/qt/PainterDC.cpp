#include "PainterDC.h"

#include <QImage>
#include <QPainter>

namespace tq {

PainterDC::PainterDC(QPainter& painter) : m_painter(painter) {}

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
    m_painter.drawImage(QPoint(x, y), image);
    m_painter.restore();
}

} // namespace tq
