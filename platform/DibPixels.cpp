#include "DibPixels.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace tq {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;

constexpr std::uint32_t Opaque(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

// The colours that indices select: the first entries of the header block's table.
class ColourTable {
public:
    explicit ColourTable(const BITMAPINFO& info) {
        const std::uint32_t bitCount = info.bmiHeader.biBitCount;
        std::uint64_t count = info.bmiHeader.biClrUsed;
        if (count == 0 && bitCount <= 8) {
            count = std::uint64_t{1} << bitCount;
        }
        m_nCount = static_cast<unsigned>(std::min<std::uint64_t>(count, 256));
        for (unsigned i = 0; i < m_nCount; ++i) {
            const RGBQUAD& c = info.bmiColors[i];
            m_argb[i] = Opaque(c.rgbRed, c.rgbGreen, c.rgbBlue);
        }
    }

    std::uint32_t operator[](unsigned index) const {
        return index < m_nCount ? m_argb[index] : kBlack;
    }

private:
    unsigned m_nCount = 0;
    std::uint32_t m_argb[256] = {};
};

// One colour field of a 16- or 32-bit pixel.
struct Field {
    std::uint32_t mask;
    int shift;
    int width;

    static Field FromMask(std::uint32_t mask) {
        const int shift = std::countr_zero(mask);
        return {mask, shift, std::popcount(mask)};
    }

    std::uint32_t Extract(std::uint32_t pixel) const {
        const std::uint32_t value = (pixel & mask) >> shift;
        if (width >= 8) {
            return value >> (width - 8);
        }
        // Repeat the field's bits downwards so that its full scale becomes 255.
        std::uint32_t out = 0;
        for (int pos = 8 - width; pos > -width; pos -= width) {
            out |= pos >= 0 ? value << pos : value >> -pos;
        }
        return out & 0xFFu;
    }
};

bool IsBitRun(std::uint32_t mask) {
    if (mask == 0) {
        return false;
    }
    const std::uint32_t run = mask >> std::countr_zero(mask);
    return (run & (run + 1u)) == 0; // wraps to 0 for a mask of all ones, also a run
}

struct Layout {
    Field red, green, blue;
};

Layout PixelLayout(const BITMAPINFO& info) {
    const bool wide = info.bmiHeader.biBitCount == 32;
    Layout layout =
        wide ? Layout{Field::FromMask(0x00FF0000u), Field::FromMask(0x0000FF00u),
                      Field::FromMask(0x000000FFu)}
             : Layout{Field::FromMask(0x7C00u), Field::FromMask(0x03E0u), Field::FromMask(0x001Fu)};
    if (info.bmiHeader.biCompression == BI_BITFIELDS) {
        std::uint32_t masks[3];
        std::memcpy(masks, info.bmiColors, sizeof masks);
        if (IsBitRun(masks[0]) && IsBitRun(masks[1]) && IsBitRun(masks[2])) {
            layout = {Field::FromMask(masks[0]), Field::FromMask(masks[1]),
                      Field::FromMask(masks[2])};
        }
    }
    return layout;
}

// The picture being built; rows are addressed in storage order and clipped to the picture.
class Canvas {
public:
    Canvas(DibPixels& pixels, bool topDown)
        : m_pixels(pixels), m_width(pixels.width), m_height(pixels.height), m_topDown(topDown) {}

    std::uint32_t* Row(std::int64_t storedRow) {
        const std::int64_t shown = m_topDown ? storedRow : m_height - 1 - storedRow;
        return m_pixels.argb.data() + static_cast<std::size_t>(shown * m_width);
    }
    void Put(std::int64_t x, std::int64_t storedRow, std::uint32_t colour) {
        if (x >= 0 && x < m_width && storedRow >= 0 && storedRow < m_height) {
            Row(storedRow)[x] = colour;
        }
    }
    std::int64_t width() const { return m_width; }
    std::int64_t height() const { return m_height; }

private:
    DibPixels& m_pixels;
    std::int64_t m_width;
    std::int64_t m_height;
    bool m_topDown;
};

std::uint32_t LoadLe16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

std::uint32_t LoadLe32(const std::uint8_t* p) {
    return LoadLe16(p) | LoadLe16(p + 2) << 16;
}

void DecodeRows(const BITMAPINFO& info, std::span<const std::uint8_t> bits, Canvas& canvas) {
    const unsigned bitCount = info.bmiHeader.biBitCount;
    const ColourTable table(info);
    const Layout layout = PixelLayout(info);
    const auto colour = [&layout](std::uint32_t pixel) {
        return Opaque(layout.red.Extract(pixel), layout.green.Extract(pixel),
                      layout.blue.Extract(pixel));
    };

    // Each stored row is padded to a multiple of 4 bytes.
    const std::uint64_t stride =
        (static_cast<std::uint64_t>(canvas.width()) * bitCount + 31) / 32 * 4;
    for (std::int64_t r = 0; r < canvas.height(); ++r) {
        const std::uint64_t start = static_cast<std::uint64_t>(r) * stride;
        if (start >= bits.size()) {
            break; // the rest stays black
        }
        const std::uint64_t available = std::min<std::uint64_t>(stride, bits.size() - start);
        // Only pixels whose bytes lie wholly inside the pixel area are decoded.
        const std::int64_t covered = static_cast<std::int64_t>(std::min<std::uint64_t>(
            static_cast<std::uint64_t>(canvas.width()), available * 8 / bitCount));
        const std::uint8_t* in = bits.data() + start;
        std::uint32_t* out = canvas.Row(r);
        for (std::int64_t x = 0; x < covered; ++x) {
            switch (bitCount) {
            case 1:
                out[x] = table[(in[x >> 3] >> (7 - (x & 7))) & 1u];
                break;
            case 4:
                out[x] = table[(in[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0xFu];
                break;
            case 8:
                out[x] = table[in[x]];
                break;
            case 16:
                out[x] = colour(LoadLe16(in + 2 * x));
                break;
            case 24:
                out[x] = Opaque(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
                break;
            default: // 32
                out[x] = colour(LoadLe32(in + 4 * x));
                break;
            }
        }
    }
}

// Run-length data: pairs of (count, value); a count of 0 introduces an escape: 0 end of line,
// 1 end of picture, 2 a delta (right, up), 3 and more a literal run padded to 16 bits.
// Rows go bottom-up; pixels past the right edge are dropped.
void DecodeRunLength(const BITMAPINFO& info, std::span<const std::uint8_t> bits, Canvas& canvas,
                     bool fourBit) {
    const ColourTable table(info);
    const std::size_t n = bits.size();
    std::size_t i = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    const auto pixelOfByte = [fourBit](std::uint8_t byte, std::int64_t k) -> unsigned {
        if (!fourBit) {
            return byte;
        }
        return (k & 1) != 0 ? byte & 0xFu : byte >> 4u;
    };

    while (i + 2 <= n && y < canvas.height()) {
        const std::uint8_t count = bits[i];
        const std::uint8_t value = bits[i + 1];
        i += 2;
        if (count > 0) {
            const std::int64_t end = std::min<std::int64_t>(x + count, canvas.width());
            for (std::int64_t k = 0; x + k < end; ++k) {
                canvas.Put(x + k, y, table[pixelOfByte(value, k)]);
            }
            x += count;
            continue;
        }
        switch (value) {
        case 0:
            x = 0;
            ++y;
            break;
        case 1:
            return;
        case 2:
            if (i + 2 > n) {
                return;
            }
            x += bits[i];
            y += bits[i + 1];
            i += 2;
            break;
        default: {
            const std::size_t runBytes = fourBit ? (value + 1u) / 2u : value;
            const std::size_t present = std::min(runBytes, n - i);
            for (std::int64_t k = 0; k < value; ++k) {
                const std::size_t byteIndex =
                    fourBit ? static_cast<std::size_t>(k / 2) : static_cast<std::size_t>(k);
                if (byteIndex >= present) {
                    return; // the data ends inside the run
                }
                canvas.Put(x + k, y, table[pixelOfByte(bits[i + byteIndex], k)]);
            }
            x += value;
            i += runBytes + (runBytes & 1u); // literal runs keep 16-bit alignment
            break;
        }
        }
    }
}

bool Supported(const BITMAPINFOHEADER& h, bool topDown) {
    switch (h.biCompression) {
    case BI_RGB:
        return h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 16 ||
               h.biBitCount == 24 || h.biBitCount == 32;
    case BI_RLE8:
        return h.biBitCount == 8 && !topDown;
    case BI_RLE4:
        return h.biBitCount == 4 && !topDown;
    case BI_BITFIELDS:
        return h.biBitCount == 16 || h.biBitCount == 32;
    default:
        return false;
    }
}

} // namespace

std::optional<DibPixels> DecodeDib(const BITMAPINFO& info, std::span<const std::uint8_t> bits) {
    const BITMAPINFOHEADER& h = info.bmiHeader;
    const std::int64_t width = h.biWidth;
    const std::int64_t height = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight)
                                               : static_cast<std::int64_t>(h.biHeight);
    const bool topDown = h.biHeight < 0;
    if (width <= 0 || width > kMaxDibSide || height == 0 || height > kMaxDibSide ||
        !Supported(h, topDown)) {
        return std::nullopt;
    }

    DibPixels pixels{static_cast<int>(width), static_cast<int>(height), {}};
    try {
        pixels.argb.assign(static_cast<std::size_t>(width * height), kBlack);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    Canvas canvas(pixels, topDown);
    if (h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4) {
        DecodeRunLength(info, bits, canvas, h.biCompression == BI_RLE4);
    } else {
        DecodeRows(info, bits, canvas);
    }
    return pixels;
}

std::optional<DibPixels> DecodeDibForCopy(int wDest, int hDest, int xSrc, int ySrc, int wSrc,
                                          int hSrc, std::span<const std::uint8_t> bits,
                                          const BITMAPINFO& info, unsigned usage,
                                          std::uint32_t rop) {
    if (usage != DIB_RGB_COLORS || rop != SRCCOPY) {
        return std::nullopt;
    }
    if (wDest != wSrc || hDest != hSrc || xSrc != 0 || ySrc != 0 ||
        wSrc != info.bmiHeader.biWidth || hSrc != info.bmiHeader.biHeight) {
        return std::nullopt;
    }
    return DecodeDib(info, bits);
}

} // namespace tq
