/*
 * Decodes a rectangular part of a device-independent bitmap into opaque 32-bit colours. DecodeDib
 * checks the header, clamps the part to the picture and fills a buffer with black. It then wraps
 * the buffer in a Canvas and hands it to DecodeRunLength or DecodeRows, depending on the
 * compression. Both decoders write only pixels that the data really supplies, so short data leaves
 * black behind instead of failing. DecodeDibForCopy stands in front and lets through only plain,
 * unscaled copies of the whole picture.
 */
#include "DibPixels.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

namespace tq {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;

// Each component must be 0 to 255; a larger one would spill into its neighbour's bits.
constexpr std::uint32_t Opaque(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

// The colours that indices select: the first entries of the header block's table.
class ColourTable {
public:
    // With biClrUsed 0, the depth sets the count: 4 bits give 16 entries. At 16 bits and more the
    // table is then empty. The cap of 256 keeps the reads inside the header block, whatever
    // biClrUsed claims.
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
        // Pixel data can hold indices past the table: with biClrUsed 16, an 8-bit pixel of 200
        // comes out black.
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

    // The mask must be one unbroken, non-zero run of bits. For 0 the shift would be 32, which
    // Extract can't apply, and with gaps the bit count would not be the field's width. 0x03E0
    // gives shift 5 and width 5.
    static Field FromMask(std::uint32_t mask) {
        const int shift = std::countr_zero(mask);
        return {mask, shift, std::popcount(mask)};
    }

    std::uint32_t Extract(std::uint32_t pixel) const {
        const std::uint32_t value = (pixel & mask) >> shift;
        if (width >= 8) {
            // A wide field keeps its top 8 bits: 0x3FF in a 10-bit field becomes 255.
            return value >> (width - 8);
        }
        // Repeat the field's bits downwards so that its full scale becomes 255.
        std::uint32_t out = 0;
        // A 5-bit field takes two passes, at pos 3 and -2: 31 gives 248 | 7 = 255, and 16 gives
        // 128 | 4 = 132. A 1-bit field takes eight passes, so 1 also becomes 255.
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
    // Adding 1 to an unbroken run carries past its top bit, leaving no bit in common: 0x1F & 0x20
    // is 0. A mask with a gap fails: 5 & 6 is 4.
    return (run & (run + 1u)) == 0; // wraps to 0 for a mask of all ones, also a run
}

struct Layout {
    Field red, green, blue;
};

// Without usable masks, 32-bit pixels hold 8 bits per colour and 16-bit pixels 5 bits per colour.
// DecodeRows asks for a layout at every depth but uses it only for 16 and 32 bits.
Layout PixelLayout(const BITMAPINFO& info) {
    const bool wide = info.bmiHeader.biBitCount == 32;
    Layout layout =
        wide ? Layout{Field::FromMask(0x00FF0000u), Field::FromMask(0x0000FF00u),
                      Field::FromMask(0x000000FFu)}
             : Layout{Field::FromMask(0x7C00u), Field::FromMask(0x03E0u), Field::FromMask(0x001Fu)};
    if (info.bmiHeader.biCompression == BI_BITFIELDS) {
        std::uint32_t masks[3];
        // With BI_BITFIELDS the start of the colour table holds three 32-bit masks, for red, green
        // and blue, instead of colours.
        std::memcpy(masks, info.bmiColors, sizeof masks);
        // One bad mask rejects all three, so the default layout is never mixed with masks from the
        // header.
        if (IsBitRun(masks[0]) && IsBitRun(masks[1]) && IsBitRun(masks[2])) {
            layout = {Field::FromMask(masks[0]), Field::FromMask(masks[1]),
                      Field::FromMask(masks[2])};
        }
    }
    return layout;
}

// The part of the picture being built. Rows are addressed in storage order; whatever falls
// outside the part is dropped.
class Canvas {
public:
    Canvas(DibPixels& pixels, std::int64_t pictureWidth, std::int64_t pictureHeight, bool topDown)
        : m_pixels(pixels), m_pictureWidth(pictureWidth), m_pictureHeight(pictureHeight),
          m_topDown(topDown) {}

    // Shown rows count from the top; the mapping is its own inverse.
    std::int64_t Shown(std::int64_t storedRow) const {
        // In a bottom-up picture of 480 rows, stored row 0 is shown row 479.
        return m_topDown ? storedRow : m_pictureHeight - 1 - storedRow;
    }
    std::int64_t Stored(std::int64_t shownRow) const { return Shown(shownRow); }

    // The part's pixels of a shown row inside the part; index 0 is column left().
    std::uint32_t* PartRow(std::int64_t shownRow) {
        // Nothing is checked here: the row must lie inside the part, and the buffer must already
        // have its full size.
        return m_pixels.argb.data() + static_cast<std::size_t>((shownRow - top()) * m_pixels.width);
    }
    void Put(std::int64_t x, std::int64_t storedRow, std::uint32_t colour) {
        const std::int64_t shown = Shown(storedRow);
        // A stored row beyond the picture's height maps to a negative shown row, which this test
        // drops as well.
        if (x >= left() && x < right() && shown >= top() && shown < bottom()) {
            PartRow(shown)[x - left()] = colour;
        }
    }

    std::int64_t pictureWidth() const { return m_pictureWidth; }
    std::int64_t pictureHeight() const { return m_pictureHeight; }
    std::int64_t left() const { return m_pixels.left; }
    std::int64_t top() const { return m_pixels.top; }
    std::int64_t right() const { return std::int64_t{m_pixels.left} + m_pixels.width; }
    std::int64_t bottom() const { return std::int64_t{m_pixels.top} + m_pixels.height; }

private:
    DibPixels& m_pixels;
    std::int64_t m_pictureWidth;
    std::int64_t m_pictureHeight;
    bool m_topDown;
};

// Reading byte by byte works at any address and gives the same value whatever the machine's byte
// order.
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

    // Each stored row is padded to a multiple of 4 bytes. Only rows that start inside the pixel
    // area have data; the others stay black.
    const std::uint64_t stride =
        (static_cast<std::uint64_t>(canvas.pictureWidth()) * bitCount + 31) / 32 * 4;
    // Rounded up, so that a last, incomplete row counts. A 24-bit picture 10 pixels wide has a
    // stride of 32; 70 bytes then make 3 rows, the third with 6 bytes, or 2 pixels. The width and
    // depth are positive, so the stride is at least 4 and the division is defined.
    const std::uint64_t rowsWithData = (bits.size() + stride - 1) / stride;
    for (std::int64_t shown = canvas.top(); shown < canvas.bottom(); ++shown) {
        const std::int64_t r = canvas.Stored(shown);
        // This also keeps the row's start below the size of the data, so the subtraction that
        // gives the available bytes can't wrap.
        if (static_cast<std::uint64_t>(r) >= rowsWithData) {
            continue;
        }
        const std::uint64_t start = static_cast<std::uint64_t>(r) * stride;
        const std::uint64_t available = std::min<std::uint64_t>(stride, bits.size() - start);
        // Only pixels whose bytes lie wholly inside the pixel area are decoded.
        const std::int64_t covered = static_cast<std::int64_t>(std::min<std::uint64_t>(
            static_cast<std::uint64_t>(canvas.pictureWidth()), available * 8 / bitCount));
        const std::int64_t end = std::min(covered, canvas.right());
        const std::uint8_t* in = bits.data() + start;
        std::uint32_t* out = canvas.PartRow(shown);
        for (std::int64_t x = canvas.left(); x < end; ++x) {
            std::uint32_t& pixel = out[x - canvas.left()];
            switch (bitCount) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
                pixel = table[(in[x >> 3] >> (7 - (x & 7))) & 1u];
                break;
            case 4:
                // The even pixel of each pair is in the high half of the byte.
                pixel = table[(in[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0xFu];
                break;
            case 8:
                pixel = table[in[x]];
                break;
            case 16:
                pixel = colour(LoadLe16(in + 2 * x));
                break;
            case 24:
                // The bytes are stored blue, green, red.
                pixel = Opaque(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
                break;
            default: // 32
                pixel = colour(LoadLe32(in + 4 * x));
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
    // k counts from the start of the run, not from the picture's left edge, so a run cut off on
    // the left keeps its alternation. In 4-bit data a count of 5 with value 0x12 gives 1, 2, 1, 2,
    // 1.
    const auto pixelOfByte = [fourBit](std::uint8_t byte, std::int64_t k) -> unsigned {
        if (!fourBit) {
            return byte;
        }
        return (k & 1) != 0 ? byte & 0xFu : byte >> 4u;
    };

    // Stored rows above the part's top show nothing more: the walk can stop there.
    const std::int64_t rowsToWalk = canvas.pictureHeight() - canvas.top();
    // y never decreases, so once past the part's top no later data can reach it. With 100 rows and
    // a part starting at row 90, stored rows 0 to 9 are walked. Rows below the part must still be
    // walked, because the position of later data depends on them.
    while (i + 2 <= n && y < rowsToWalk) {
        const std::uint8_t count = bits[i];
        const std::uint8_t value = bits[i + 1];
        i += 2;
        if (count > 0) {
            // Only the pixels inside the part's columns are visited.
            const std::int64_t first = std::max<std::int64_t>(0, canvas.left() - x);
            // With x at 90, a count of 20 and a part starting at column 100, k runs from 10. For a
            // run wholly outside the part, first is not below end and nothing is drawn.
            const std::int64_t end = std::min<std::int64_t>(count, canvas.right() - x);
            for (std::int64_t k = first; k < end; ++k) {
                canvas.Put(x + k, y, table[pixelOfByte(value, k)]);
            }
            // The position moves by the whole count even when the run was clipped. It doesn't wrap
            // at the right edge; only an end of line returns it to 0.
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
            // The pixels jumped over keep the black they were filled with.
            x += bits[i];
            y += bits[i + 1];
            i += 2;
            break;
        default: {
            const std::size_t runBytes = fourBit ? (value + 1u) / 2u : value;
            // The run may claim more bytes than are left; only those present are read.
            const std::size_t present = std::min(runBytes, n - i);
            const std::int64_t first = std::max<std::int64_t>(0, canvas.left() - x);
            const std::int64_t end = std::min<std::int64_t>(value, canvas.right() - x);
            for (std::int64_t k = first; k < end; ++k) {
                const std::size_t byteIndex =
                    fourBit ? static_cast<std::size_t>(k / 2) : static_cast<std::size_t>(k);
                if (byteIndex >= present) {
                    break;
                }
                canvas.Put(x + k, y, table[pixelOfByte(bits[i + byteIndex], k)]);
            }
            if (present < runBytes) {
                return; // the data ends inside the run
            }
            x += value;
            // Five 4-bit pixels take 3 bytes and one of padding. If that padding is missing at the
            // end of the data, i lands one past it and the loop condition ends the walk.
            i += runBytes + (runBytes & 1u); // literal runs keep 16-bit alignment
            break;
        }
        }
    }
}

// DecodeRows relies on this check: it divides by the depth and treats any depth it doesn't list as
// 32 bits.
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

// No value means that the picture is refused or the memory can't be had. An empty part of a valid
// picture is a success with width and height 0.
std::optional<DibPixels> DecodeDib(const BITMAPINFO& info, std::span<const std::uint8_t> bits,
                                   const DibPart& part) {
    const BITMAPINFOHEADER& h = info.bmiHeader;
    const std::int64_t width = h.biWidth;
    // Widened before the sign changes, because the lowest 32-bit value has no positive counterpart
    // in 32 bits.
    const std::int64_t height = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight)
                                               : static_cast<std::int64_t>(h.biHeight);
    const bool topDown = h.biHeight < 0;
    // -2^31 rows has no positive 32-bit height to report as the scan lines drawn.
    if (width <= 0 || height == 0 || height > INT32_MAX || !Supported(h, topDown)) {
        return std::nullopt;
    }

    // The part inside the picture; an empty part decodes nothing.
    const std::int64_t left = std::clamp<std::int64_t>(part.left, 0, width);
    const std::int64_t top = std::clamp<std::int64_t>(part.top, 0, height);
    // Using left as the lower bound turns a part with its edges reversed into an empty one instead
    // of a negative width.
    const std::int64_t right = std::clamp<std::int64_t>(part.right, left, width);
    const std::int64_t bottom = std::clamp<std::int64_t>(part.bottom, top, height);
    const bool empty = right == left || bottom == top;
    DibPixels pixels{static_cast<int>(left),
                     static_cast<int>(top),
                     empty ? 0 : static_cast<int>(right - left),
                     empty ? 0 : static_cast<int>(bottom - top),
                     {}};
    if (empty) {
        return pixels;
    }
    const std::int64_t area = (right - left) * (bottom - top);
    // The limit applies to the part, not the picture, so a small part of a huge picture can still
    // be decoded.
    if (area > kMaxDecodedPixels) {
        return std::nullopt;
    }
    try {
        // The fill must come before decoding, since the decoders skip every pixel that has no
        // data.
        pixels.argb.assign(static_cast<std::size_t>(area), kBlack);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    Canvas canvas(pixels, width, height, topDown);
    if (h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4) {
        DecodeRunLength(info, bits, canvas, h.biCompression == BI_RLE4);
    } else {
        DecodeRows(info, bits, canvas);
    }
    return pixels;
}

std::optional<DibPixels> DecodeDib(const BITMAPINFO& info, std::span<const std::uint8_t> bits) {
    // Held in 64 bits so that negating the lowest 32-bit height doesn't overflow; the call below
    // then refuses that height.
    const std::int64_t height = info.bmiHeader.biHeight;
    return DecodeDib(info, bits,
                     DibPart{0, 0, info.bmiHeader.biWidth, height < 0 ? -height : height});
}

std::optional<DibPixels> DecodeDibForCopy(int wDest, int hDest, int xSrc, int ySrc, int wSrc,
                                          int hSrc, std::span<const std::uint8_t> bits,
                                          const BITMAPINFO& info, unsigned usage, std::uint32_t rop,
                                          const DibPart& part) {
    if (usage != DIB_RGB_COLORS || rop != SRCCOPY) {
        return std::nullopt;
    }
    // Heights are compared with their sign, so a top-down picture passes only when the caller
    // gives the header's negative height, as CDib::Draw does.
    if (wDest != wSrc || hDest != hSrc || xSrc != 0 || ySrc != 0 ||
        wSrc != info.bmiHeader.biWidth || hSrc != info.bmiHeader.biHeight) {
        return std::nullopt;
    }
    return DecodeDib(info, bits, part);
}

} // namespace tq
