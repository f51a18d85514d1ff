#include "PixelCopyDC.h"

namespace tq {

HPALETTE PixelCopyDC::SelectPalette(HPALETTE palette, bool /*forceBackground*/) {
    const HPALETTE previous = m_hPalette;
    m_hPalette = palette;
    return previous;
}

unsigned PixelCopyDC::RealizePalette() {
    return 0;
}

int PixelCopyDC::StretchDIBits(int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc,
                               int wSrc, int hSrc, std::span<const std::uint8_t> bits,
                               const BITMAPINFO& info, unsigned usage, std::uint32_t rop) {
    const std::optional<DibPixels> picture =
        DecodeDibForCopy(wDest, hDest, xSrc, ySrc, wSrc, hSrc, bits, info, usage, rop);
    if (!picture) {
        return 0;
    }
    CopyPixels(xDest, yDest, *picture);
    return picture->height;
}

} // namespace tq
