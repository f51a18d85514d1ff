// The plain drawing interface that image/ draws through: the bitmap header and colour-table
// layouts, logical palettes and an abstract device context. No toolkit type appears here.
#pragma once

#include "Geometry.h"

#include <bit>
#include <cstdint>
#include <span>

namespace tq {

// Bitmap blocks are copied byte for byte from little-endian files into these structures.
static_assert(std::endian::native == std::endian::little,
              "bitmap headers are stored little-endian and copied as they stand");

struct RGBQUAD {
    std::uint8_t rgbBlue;
    std::uint8_t rgbGreen;
    std::uint8_t rgbRed;
    std::uint8_t rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

// The 40-byte information header of a device-independent bitmap.
struct BITMAPINFOHEADER {
    std::uint32_t biSize;
    std::int32_t biWidth;
    std::int32_t biHeight; // positive: rows stored bottom-up; negative: top-down
    std::uint16_t biPlanes;
    std::uint16_t biBitCount;
    std::uint32_t biCompression;
    std::uint32_t biSizeImage;
    std::int32_t biXPelsPerMeter;
    std::int32_t biYPelsPerMeter;
    std::uint32_t biClrUsed;
    std::uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// The header block: the information header followed by room for 256 colour-table entries.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};
static_assert(sizeof(BITMAPINFO) == 1064);

// biCompression values.
inline constexpr std::uint32_t BI_RGB = 0;
inline constexpr std::uint32_t BI_RLE8 = 1;
inline constexpr std::uint32_t BI_RLE4 = 2;
inline constexpr std::uint32_t BI_BITFIELDS = 3;

// StretchDIBits: the colour table holds RGB values; the destination pixels are replaced.
inline constexpr unsigned DIB_RGB_COLORS = 0;
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;

struct PALETTEENTRY {
    std::uint8_t peRed;
    std::uint8_t peGreen;
    std::uint8_t peBlue;
    std::uint8_t peFlags;
};

struct LOGPALETTE {
    std::uint16_t palVersion;
    std::uint16_t palNumEntries;
    PALETTEENTRY palPalEntry[256];
};

// A logical palette: a colour table of up to 256 entries. Made by CreatePalette, owned by
// whoever made it and released with DeleteObject.
class Palette {
public:
    explicit Palette(const LOGPALETTE& log);

    unsigned size() const { return m_nEntries; }
    // Entries from size() on read as black with flags 0.
    PALETTEENTRY entry(unsigned index) const;

private:
    unsigned m_nEntries;
    PALETTEENTRY m_entries[256];
};
using HPALETTE = Palette*;

// Null when the entry count is 0 or above 256, or when no memory is left.
HPALETTE CreatePalette(const LOGPALETTE& log);
// Releases a palette made by CreatePalette; false for a null handle.
bool DeleteObject(HPALETTE palette);

// A device context: drawing on one surface, for instance one window during a paint.
class CDC {
public:
    virtual ~CDC() = default;

    // Selects a palette (null: the default palette) and returns the one it replaces.
    virtual HPALETTE SelectPalette(HPALETTE palette, bool forceBackground) = 0;
    // Maps the selected palette onto the surface; returns the number of entries that changed.
    virtual unsigned RealizePalette() = 0;
    // Draws a device-independent bitmap. Only the unscaled copy of the whole picture is
    // supported (destination size = source size = the header's width and height, source origin
    // 0, 0, DIB_RGB_COLORS, SRCCOPY); `bits` is the pixel area with its real length, never read
    // past. Returns the number of scan lines drawn, 0 on failure.
    virtual int StretchDIBits(int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc,
                              int wSrc, int hSrc, std::span<const std::uint8_t> bits,
                              const BITMAPINFO& info, unsigned usage, std::uint32_t rop) = 0;
    // Fills `rect` (its right and bottom edges just outside) with the opaque colour 0xRRGGBB,
    // clipped to the surface; an empty or inverted rectangle fills nothing. A line one pixel
    // wide is a rectangle one pixel wide.
    virtual void FillRect(const Rect& rect, std::uint32_t rgb) = 0;
};

} // namespace tq
