// A device context that draws into its own ARGB pixel buffer: for tests and the fuzzer, where
// no window exists.
#pragma once

#include "PixelCopyDC.h"

#include <cstdint>
#include <vector>

namespace tq {

class MemoryDC : public PixelCopyDC {
public:
    // width and height below 0 count as 0.
    MemoryDC(int width, int height, std::uint32_t background);

    int width() const { return m_nWidth; }
    int height() const { return m_nHeight; }
    // 0xAARRGGBB; 0 (transparent, which drawing never leaves) outside the buffer.
    std::uint32_t pixel(int x, int y) const;

    void FillRect(const Rect& rect, std::uint32_t rgb) override;

private:
    Rect VisibleRect() const override;
    void CopyPixels(int x, int y, const DibPixels& picture) override;

    int m_nWidth;
    int m_nHeight;
    std::vector<std::uint32_t> m_pixels;
};

} // namespace tq
