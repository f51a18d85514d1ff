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

struct DibPixels {
    int width;
    int height;
    std::vector<std::uint32_t> argb; // top row first, 0xAARRGGBB, every pixel opaque
};

// Largest width and height (each) that is decoded: a 16384 x 16384 picture already takes 1 GiB.
inline constexpr int kMaxDibSide = 16384;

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
// Returns nullopt for other bit counts or compressions, a width outside 1..kMaxDibSide, a
// height of 0 or beyond kMaxDibSide either way, or when the pixels can't be allocated.
std::optional<DibPixels> DecodeDib(const BITMAPINFO& info, std::span<const std::uint8_t> bits);

// The argument checks of StretchDIBits shared by every device context: only the unscaled copy
// of the whole picture with DIB_RGB_COLORS and SRCCOPY is supported; anything else is nullopt.
std::optional<DibPixels> DecodeDibForCopy(int wDest, int hDest, int xSrc, int ySrc, int wSrc,
                                          int hSrc, std::span<const std::uint8_t> bits,
                                          const BITMAPINFO& info, unsigned usage,
                                          std::uint32_t rop);

} // namespace tq
