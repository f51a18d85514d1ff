#include "MemoryDC.h"

#include "DibPixels.h"

#include <algorithm>

namespace tq {

MemoryDC::MemoryDC(int width, int height, std::uint32_t background)
    : m_nWidth(std::max(width, 0)), m_nHeight(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_nWidth) * static_cast<std::size_t>(m_nHeight),
               background) {}

std::uint32_t MemoryDC::pixel(int x, int y) const {
    if (x < 0 || x >= m_nWidth || y < 0 || y >= m_nHeight) {
        return 0;
    }
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_nWidth) +
                    static_cast<std::size_t>(x)];
}

HPALETTE MemoryDC::SelectPalette(HPALETTE palette, bool /*forceBackground*/) {
    const HPALETTE previous = m_hPalette;
    m_hPalette = palette;
    return previous;
}

unsigned MemoryDC::RealizePalette() {
    return 0;
}

int MemoryDC::StretchDIBits(int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc,
                            int wSrc, int hSrc, std::span<const std::uint8_t> bits,
                            const BITMAPINFO& info, unsigned usage, std::uint32_t rop) {
    const std::optional<DibPixels> picture =
        DecodeDibForCopy(wDest, hDest, xSrc, ySrc, wSrc, hSrc, bits, info, usage, rop);
    if (!picture) {
        return 0;
    }
    // Clip in 64 bits: xDest + width may pass the range of int.
    const std::int64_t left = std::max<std::int64_t>(xDest, 0);
    const std::int64_t top = std::max<std::int64_t>(yDest, 0);
    const std::int64_t right =
        std::min<std::int64_t>(std::int64_t{xDest} + picture->width, m_nWidth);
    const std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t{yDest} + picture->height, m_nHeight);
    for (std::int64_t y = top; y < bottom; ++y) {
        for (std::int64_t x = left; x < right; ++x) {
            const std::int64_t source = (y - yDest) * picture->width + (x - xDest);
            m_pixels[static_cast<std::size_t>(y * m_nWidth + x)] =
                picture->argb[static_cast<std::size_t>(source)];
        }
    }
    return picture->height;
}

} // namespace tq
