/*
 * Turns a short description of a picture into the bytes of a BMP file, or into a BITMAPINFO alone
 * for tests that skip the file. BuildBmp appends field after field through PutLe, so the order of
 * its calls is the file layout. Colours come from Ramp and pixel bytes from PadRows, and Argb
 * gives the value a colour should show once drawn.
 */
#include "BmpFixture.h"

namespace tq::test {
namespace {

// Takes the lowest byte first, so 2835 (0x0B13) in 4 bytes becomes 13 0B 00 00. Bytes of the value
// above `size` are dropped.
void PutLe(Bytes& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

} // namespace

Bytes BuildBmp(const BmpSpec& spec) {
    // With 16 colours this is 14 + 40 + 64 = 118. The table's real length counts here, not
    // clrUsed, which a test may set to disagree.
    const auto offBits = static_cast<std::uint32_t>(14 + 40 + 4 * spec.colours.size());
    const auto fileSize = static_cast<std::uint32_t>(offBits + spec.pixels.size());
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    // An override changes just this field; the bytes that follow stay the same.
    PutLe(out, spec.bfSize.value_or(fileSize), 4);
    PutLe(out, 0, 4); // reserved
    PutLe(out, spec.bfOffBits.value_or(offBits), 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<std::uint32_t>(spec.width), 4);
    // The cast keeps the two's complement bits, so a top-down height of -2 is stored as FE FF FF
    // FF.
    PutLe(out, static_cast<std::uint32_t>(spec.height), 4);
    PutLe(out, 1, 2);
    PutLe(out, spec.bitCount, 2);
    PutLe(out, spec.compression, 4);
    PutLe(out, spec.pixels.size(), 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, spec.clrUsed, 4);
    PutLe(out, 0, 4);
    for (const RGBQUAD& c : spec.colours) {
        out.insert(out.end(), {c.rgbBlue, c.rgbGreen, c.rgbRed, c.rgbReserved});
    }
    out.insert(out.end(), spec.pixels.begin(), spec.pixels.end());
    return out;
}

Bytes PadRows(const std::vector<Bytes>& rows) {
    Bytes out;
    for (const Bytes& row : rows) {
        out.insert(out.end(), row.begin(), row.end());
        // Rounding the total works because each earlier row already ended on a multiple of 4: a
        // first row of 5 bytes gives (5 + 3) / 4 * 4 = 8.
        out.resize((out.size() + 3) / 4 * 4, 0);
    }
    return out;
}

std::vector<RGBQUAD> Ramp(std::size_t count) {
    std::vector<RGBQUAD> colours;
    for (std::size_t i = 0; i < count; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        // The green byte wraps from entry 128 on: entry 200 gets 400 - 256 = 144.
        colours.push_back(
            RGBQUAD{static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(2 * v), v, 0});
    }
    return colours;
}

BITMAPINFO BmpInfo(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                   std::uint32_t compression) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bitCount;
    info.bmiHeader.biCompression = compression;
    return info;
}

std::uint32_t Argb(const RGBQUAD& colour) {
    // The alpha is set to opaque here; rgbReserved has no part in the result.
    return 0xFF000000u | static_cast<std::uint32_t>(colour.rgbRed) << 16 |
           static_cast<std::uint32_t>(colour.rgbGreen) << 8 | colour.rgbBlue;
}

} // namespace tq::test
