// Turns a device-independent bitmap (header block + pixel area) into plain ARGB pixels for
// drawing. Every device context draws through this, so its bounds checks are the ones that keep
// a lying file from reading past the pixel area or the colour table.
#pragma once

#include "Drawing.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tq {

// A rectangle of a picture in the picture's own coordinates: columns from its left edge, rows
// from its top edge as shown (whichever way the rows are stored); right and bottom lie just
// outside. It may reach past the picture; only the part inside is decoded.
struct DibPart {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
};

// The decoded part of a picture.
struct DibPixels {
    int left; // where the part lies in the picture
    int top;
    int width; // of the part; 0 x 0 when nothing of the picture was asked for
    int height;
    std::vector<std::uint32_t> argb; // top row first, 0xAARRGGBB, every pixel opaque
};

// Most pixels decoded at once (1 GiB of ARGB). A device context asks only for what it shows,
// far less than this; only a whole-picture decode of a huge picture can pass it.
inline constexpr std::int64_t kMaxDecodedPixels = std::int64_t{1} << 28;

// Decodes 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed (BI_RGB, and BI_BITFIELDS for 16
// and 32 bits) and run-length encoded (BI_RLE8 for 8 bits, BI_RLE4 for 4 bits, bottom-up only),
// rows bottom-up (positive height) or top-down (negative height). Rules:
// - colour indices refer to the first biClrUsed entries of the table (all 2^bits when biClrUsed
//   is 0), at most 256; an index beyond them draws black;
// - BI_BITFIELDS takes its masks from the first three table entries when all three are
//   non-zero runs of bits, otherwise the default layouts (5-5-5 for 16 bits, 8-8-8 for 32);
//   fields narrower than 8 bits are widened by repeating their bits, so full scale is 255;
// - pixels the data does not cover (a short pixel area, run-length data ending early or
//   skipping with a delta) are black;
// - biSize and biPlanes are not looked at.
// Only the rows and columns of `part` are read and decoded, so time and memory follow the part,
// not the size the header declares; run-length data is still walked from its start.
// Returns nullopt for other bit counts or compressions, a width below 1, a height of 0 or of
// -2^31 (no size), a part of more than kMaxDecodedPixels, or when the pixels can't be allocated.
std::optional<DibPixels> DecodeDib(const BITMAPINFO& info, std::span<const std::uint8_t> bits,
                                   const DibPart& part);
// The whole picture.
std::optional<DibPixels> DecodeDib(const BITMAPINFO& info, std::span<const std::uint8_t> bits);

// The argument checks of StretchDIBits shared by every device context: only the unscaled copy
// of the whole picture with DIB_RGB_COLORS and SRCCOPY is supported; anything else is nullopt.
// `part` is what the context can show, in the picture's coordinates.
std::optional<DibPixels> DecodeDibForCopy(int wDest, int hDest, int xSrc, int ySrc, int wSrc,
                                          int hSrc, std::span<const std::uint8_t> bits,
                                          const BITMAPINFO& info, unsigned usage, std::uint32_t rop,
                                          const DibPart& part);

} // namespace tq
