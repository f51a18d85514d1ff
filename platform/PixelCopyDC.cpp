#include "PixelCopyDC.h"

#include <cstdint>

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
    // The visible rectangle in the picture's coordinates, in 64 bits: the picture may lie far
    // outside the range of int.
    const Rect shown = VisibleRect();
    const DibPart part{std::int64_t{shown.left} - xDest, std::int64_t{shown.top} - yDest,
                       std::int64_t{shown.right} - xDest, std::int64_t{shown.bottom} - yDest};
    const std::optional<DibPixels> picture =
        DecodeDibForCopy(wDest, hDest, xSrc, ySrc, wSrc, hSrc, bits, info, usage, rop, part);
    if (!picture) {
        return 0;
    }
    if (picture->width > 0) {
        // Inside the visible rectangle, so within the range of int.
        CopyPixels(static_cast<int>(std::int64_t{xDest} + picture->left),
                   static_cast<int>(std::int64_t{yDest} + picture->top), *picture);
    }
    return hSrc < 0 ? -hSrc : hSrc; // the decoder has refused a height of -2^31
}

} // namespace tq
