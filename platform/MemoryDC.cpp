/*
 * Keeps a drawing surface as one vector of pixels, row after row. Bitmaps arrive through the base
 * class's StretchDIBits, which asks VisibleRect what to decode and hands the result to CopyPixels.
 * Both drawing methods clip to the buffer before they write, and pixel reads the result back.
 */
#include "MemoryDC.h"

#include <algorithm>

namespace tq {

// The buffer size is computed from the two members, not the arguments, so they must stay declared
// before m_pixels; clamping first keeps a negative size from becoming a huge unsigned one.
MemoryDC::MemoryDC(int width, int height, std::uint32_t background)
    : m_nWidth(std::max(width, 0)), m_nHeight(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_nWidth) * static_cast<std::size_t>(m_nHeight),
               background) {}

std::uint32_t MemoryDC::pixel(int x, int y) const {
    // Without the check on x, a column equal to the width would read the first pixel of the next
    // row.
    if (x < 0 || x >= m_nWidth || y < 0 || y >= m_nHeight) {
        return 0;
    }
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_nWidth) +
                    static_cast<std::size_t>(x)];
}

// The right and bottom edges are exclusive, and an empty or inverted rectangle draws nothing.
void MemoryDC::FillRect(const Rect& rect, std::uint32_t rgb) {
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, m_nWidth);
    const int bottom = std::min(rect.bottom, m_nHeight);
    const std::uint32_t argb = 0xFF000000u | (rgb & 0xFFFFFFu);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_nWidth) +
                     static_cast<std::size_t>(x)] = argb;
        }
    }
}

Rect MemoryDC::VisibleRect() const {
    return Rect{0, 0, m_nWidth, m_nHeight};
}

void MemoryDC::CopyPixels(int xDest, int yDest, const DibPixels& picture) {
    // Clip in 64 bits: xDest + width may pass the range of int.
    const std::int64_t left = std::max<std::int64_t>(xDest, 0);
    const std::int64_t top = std::max<std::int64_t>(yDest, 0);
    const std::int64_t right =
        std::min<std::int64_t>(std::int64_t{xDest} + picture.width, m_nWidth);
    const std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t{yDest} + picture.height, m_nHeight);
    for (std::int64_t y = top; y < bottom; ++y) {
        for (std::int64_t x = left; x < right; ++x) {
            // With xDest = -3 the first visible column 0 reads picture column 3.
            const std::int64_t source = (y - yDest) * picture.width + (x - xDest);
            m_pixels[static_cast<std::size_t>(y * m_nWidth + x)] =
                picture.argb[static_cast<std::size_t>(source)];
        }
    }
}

} // namespace tq
