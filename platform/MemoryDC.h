// A device context that draws into its own ARGB pixel buffer: for tests and the fuzzer, where
// no window exists.
#pragma once

#include "Drawing.h"

#include <cstdint>
#include <vector>

namespace tq {

class MemoryDC : public CDC {
public:
    // width and height below 0 count as 0.
    MemoryDC(int width, int height, std::uint32_t background);

    int width() const { return m_nWidth; }
    int height() const { return m_nHeight; }
    // 0xAARRGGBB; 0 (transparent, which drawing never leaves) outside the buffer.
    std::uint32_t pixel(int x, int y) const;
    HPALETTE selectedPalette() const { return m_hPalette; }

    HPALETTE SelectPalette(HPALETTE palette, bool forceBackground) override;
    // Returns 0: the buffer holds true colour, so no entry needs mapping.
    unsigned RealizePalette() override;
    // Copies the picture unscaled with its top-left corner at (xDest, yDest), clipped to the
    // buffer; returns the picture's height in scan lines, also when all of it is clipped.
    int StretchDIBits(int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc,
                      int hSrc, std::span<const std::uint8_t> bits, const BITMAPINFO& info,
                      unsigned usage, std::uint32_t rop) override;

private:
    int m_nWidth;
    int m_nHeight;
    std::vector<std::uint32_t> m_pixels;
    HPALETTE m_hPalette = nullptr;
};

} // namespace tq
