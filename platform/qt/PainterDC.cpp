#include "PainterDC.h"

#include "../DibPixels.h"

#include <QImage>
#include <QPainter>

namespace tq {

PainterDC::PainterDC(QPainter& painter) : m_painter(painter) {}

HPALETTE PainterDC::SelectPalette(HPALETTE palette, bool /*forceBackground*/) {
    const HPALETTE previous = m_hPalette;
    m_hPalette = palette;
    return previous;
}

unsigned PainterDC::RealizePalette() {
    return 0;
}

int PainterDC::StretchDIBits(int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc,
                             int wSrc, int hSrc, std::span<const std::uint8_t> bits,
                             const BITMAPINFO& info, unsigned usage, std::uint32_t rop) {
    const std::optional<DibPixels> picture =
        DecodeDibForCopy(wDest, hDest, xSrc, ySrc, wSrc, hSrc, bits, info, usage, rop);
    if (!picture) {
        return 0;
    }
    // Wraps the decoded pixels without copying; they outlive the draw below.
    const QImage image(reinterpret_cast<const uchar*>(picture->argb.data()), picture->width,
                       picture->height, static_cast<qsizetype>(picture->width) * 4,
                       QImage::Format_ARGB32);
    if (image.isNull()) {
        return 0;
    }
    m_painter.save();
    m_painter.setCompositionMode(QPainter::CompositionMode_Source); // SRCCOPY replaces
    m_painter.drawImage(QPoint(xDest, yDest), image);
    m_painter.restore();
    return picture->height;
}

} // namespace tq
