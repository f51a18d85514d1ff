// Small BMP files made by the tests themselves (written into a ScratchFolder).
#pragma once

#include "support/ScratchFolder.h"

#include "platform/Drawing.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tq::test {

using Bytes = std::vector<std::uint8_t>;

struct BmpSpec {
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bitCount = 8;
    std::uint32_t compression = BI_RGB;
    std::uint32_t clrUsed = 0;
    std::vector<RGBQUAD> colours;           // written right after the information header
    Bytes pixels;                           // written right after the colour table
    std::optional<std::uint32_t> bfSize;    // default: the file's real length
    std::optional<std::uint32_t> bfOffBits; // default: where the pixels start
};

// The whole file: 14-byte file header, 40-byte information header, colour table, pixels.
Bytes BuildBmp(const BmpSpec& spec);

// The information header drawing takes, 40 bytes, one plane, with an all-zero colour table.
BITMAPINFO BmpInfo(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                   std::uint32_t compression = BI_RGB);

// Rows of pixel bytes, each padded with zeros to a multiple of 4 bytes.
Bytes PadRows(const std::vector<Bytes>& rows);

// `count` colours, entry i = (red, green, blue) = (i, 2i, 255 - i), reserved 0.
std::vector<RGBQUAD> Ramp(std::size_t count);

// 0xAARRGGBB of an opaque colour-table entry, as drawing shows it.
std::uint32_t Argb(const RGBQUAD& colour);

// Test-table rows print as their name, so the listed test names stay short.
template <class Row>
requires requires(const Row& row) {
    row.name;
}
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

} // namespace tq::test
