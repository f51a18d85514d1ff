// DecodeDib: which headers are refused, colour layouts of 16- and 32-bit pixels, and the bounds
// that keep run-length data and short pixel areas inside the buffers.
#include "BmpFixture.h"
#include "platform/DibPixels.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace tq::test {
namespace {

using tq::test::PrintTo; // found by argument lookup for this file's table rows

// The header fields of one picture, and whether DecodeDib should return pixels for them.
struct RefusalCase {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t bitCount;
    std::uint32_t compression;
    bool decoded;
};

// Neighbouring rows lie on both sides of a rule. A side of 16385 is decoded as long as the other
// is short, so the limit is on the area: 16385 x 16384 is 268451840 pixels, just over 2^28 =
// 268435456. Each run-length format is taken with its own bit count and refused with the other's.
const RefusalCase kRefusalCases[] = {
    {"Plain", 2, 2, 8, BI_RGB, true},
    {"WidthZero", 0, 2, 8, BI_RGB, false},
    {"WidthNegative", -2, 2, 8, BI_RGB, false},
    {"Width16384", 16384, 1, 8, BI_RGB, true},
    {"Width16385", 16385, 1, 8, BI_RGB, true},
    {"HeightZero", 2, 0, 8, BI_RGB, false},
    {"Height16384TopDown", 1, -16384, 8, BI_RGB, true},
    {"Height16385", 1, 16385, 8, BI_RGB, true},
    {"Height16385TopDown", 1, -16385, 8, BI_RGB, true},
    {"HeightMostNegative", 1, INT_MIN, 8, BI_RGB, false}, // no positive height to report
    // A whole picture of more than 2^28 pixels is refused before anything is allocated; its
    // parts are decoded (DecodePartTest).
    {"WholePastTheDecodeLimit", 16385, 16384, 8, BI_RGB, false},
    {"WholeWidthMax", INT_MAX, 1, 8, BI_RGB, false},
    {"Bits0", 2, 2, 0, BI_RGB, false},
    {"Bits2", 2, 2, 2, BI_RGB, false},
    {"Bits64", 2, 2, 64, BI_RGB, false},
    {"Bits16", 2, 2, 16, BI_RGB, true},
    {"Bits32", 2, 2, 32, BI_RGB, true},
    {"Rle8", 2, 2, 8, BI_RLE8, true},
    {"Rle8On4Bits", 2, 2, 4, BI_RLE8, false},
    {"Rle4", 2, 2, 4, BI_RLE4, true},
    {"Rle4On8Bits", 2, 2, 8, BI_RLE4, false},
    {"RleTopDown", 2, -2, 8, BI_RLE8, false},
    {"BitFields16", 2, 2, 16, BI_BITFIELDS, true},
    {"BitFields24", 2, 2, 24, BI_BITFIELDS, false},
    {"Jpeg", 2, 2, 0, 4, false},
    {"UnknownCompression", 2, 2, 8, 99, false},
};

class DecodeRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DecodeRefusal, Header) {
    const RefusalCase& c = GetParam();
    // The empty pixel area leaves the header as the one thing that can decide the result, and
    // shows that missing data is no reason for refusal.
    const auto pixels = DecodeDib(BmpInfo(c.width, c.height, c.bitCount, c.compression), {});
    ASSERT_EQ(pixels.has_value(), c.decoded);
    if (pixels) {
        // No pixel data at all: every pixel black, the size as the header says.
        EXPECT_EQ(pixels->width, c.width);
        // The negation cannot overflow, since the row with INT_MIN expects a refusal and the
        // assertion above ends the test if it gets pixels.
        EXPECT_EQ(pixels->height, c.height < 0 ? -c.height : c.height);
        EXPECT_EQ(pixels->argb.size(), static_cast<std::size_t>(pixels->width) *
                                           static_cast<std::size_t>(pixels->height));
        EXPECT_EQ(pixels->argb.front(), 0xFF000000u);
        EXPECT_EQ(pixels->argb.back(), 0xFF000000u);
    }
}

INSTANTIATE_TEST_SUITE_P(Headers, DecodeRefusal, ::testing::ValuesIn(kRefusalCases), RowName());

// One pixel in a given layout and the colour it must decode to. The masks stay zero in the BI_RGB
// rows.
struct ColourCase {
    const char* name;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t masks[3]; // first three table entries, for BI_BITFIELDS
    Bytes pixel;            // one pixel, little-endian
    std::uint32_t argb;
};

// The bytes are little-endian: {0x10, 0x42} is 0x4210, which holds 16 in each 5-bit channel, and
// 16 * 255 / 31 rounds to 132 = 0x84. In Fields565Green1, 1 of 63 becomes 4. Fields32Wide reads
// 0xFF000FFF, whose 10-bit red is 1020; its top eight bits give 0xFF, where scaling by 255 / 1023
// would give 254. In FieldsSplitMaskDefault the red mask has a gap, so the 5-5-5 layout applies
// and 0x001F is pure blue; the given masks would have added red.
const ColourCase kColourCases[] = {
    {"Rgb555White", 16, BI_RGB, {}, {0xFF, 0x7F}, 0xFFFFFFFFu},
    {"Rgb555Red", 16, BI_RGB, {}, {0x00, 0x7C}, 0xFFFF0000u},
    {"Rgb555Blue", 16, BI_RGB, {}, {0x1F, 0x00}, 0xFF0000FFu},
    {"Rgb555TopBitIgnored", 16, BI_RGB, {}, {0x00, 0x80}, 0xFF000000u},
    {"Rgb555Middle", 16, BI_RGB, {}, {0x10, 0x42}, 0xFF848484u}, // 16 of 31 -> 0x84
    {"Rgb888", 32, BI_RGB, {}, {0x11, 0x22, 0x33, 0x44}, 0xFF332211u},
    {"Fields565Red", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {0x00, 0xF8}, 0xFFFF0000u},
    {"Fields565Green1", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {0x20, 0x00}, 0xFF000400u},
    {"Fields565White", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {0xFF, 0xFF}, 0xFFFFFFFFu},
    {"FieldsZeroMasksDefault", 16, BI_BITFIELDS, {0, 0, 0}, {0x00, 0x7C}, 0xFFFF0000u},
    {"FieldsSplitMaskDefault",
     16,
     BI_BITFIELDS,
     {0xF00F, 0x07E0, 0x001F},
     {0x1F, 0x00},
     0xFF0000FFu},
    {"Fields32Swapped",
     32,
     BI_BITFIELDS,
     {0x000000FF, 0x0000FF00, 0x00FF0000},
     {0x11, 0x22, 0x33, 0x00},
     0xFF112233u},
    {"Fields32Wide",
     32,
     BI_BITFIELDS,
     {0xFFC00000, 0x003FF000, 0x00000FFF},
     {0xFF, 0x0F, 0x00, 0xFFu},
     0xFFFF00FFu},
};

class DecodeColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(DecodeColour, OnePixel) {
    const ColourCase& c = GetParam();
    BITMAPINFO info = BmpInfo(1, 1, c.bitCount, c.compression);
    // Three masks of 4 bytes fill exactly the first three colour table entries, which is where a
    // BI_BITFIELDS header keeps them.
    static_assert(sizeof c.masks == 12);
    std::memcpy(info.bmiColors, c.masks, sizeof c.masks);
    Bytes row = c.pixel;
    // A 16-bit pixel fills half a row, as stored rows take a multiple of 4 bytes.
    row.resize(4, 0);
    const auto pixels = DecodeDib(info, row);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->argb[0], c.argb);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DecodeColour, ::testing::ValuesIn(kColourCases), RowName());

// Index 1 is the last one counted and shows entry 1, blue 4, green 5, red 6, as 0xFF060504. Index
// 2 must be black although its entry holds a colour.
TEST(DecodeDib, ColourIndexBeyondClrUsedIsBlack) {
    BITMAPINFO info = BmpInfo(3, 1, 8);
    info.bmiHeader.biClrUsed = 2;
    info.bmiColors[0] = RGBQUAD{1, 2, 3, 0};
    info.bmiColors[1] = RGBQUAD{4, 5, 6, 0};
    info.bmiColors[2] = RGBQUAD{7, 8, 9, 0}; // present in the block, but not counted
    const Bytes bits = {1, 2, 0, 0};
    const auto pixels = DecodeDib(info, bits);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->argb[0], 0xFF060504u);
    EXPECT_EQ(pixels->argb[1], 0xFF000000u);
}

TEST(DecodeDib, ClrUsedAboveTableSizeStopsAt256) {
    BITMAPINFO info = BmpInfo(1, 1, 8);
    // Taken as it stands, this count would allow entries far past the 256 that bmiColors holds.
    // Index 255, the last real entry, must still show its colour.
    info.bmiHeader.biClrUsed = 0xFFFFFFFFu;
    info.bmiColors[255] = RGBQUAD{9, 8, 7, 0};
    const Bytes bits = {255, 0, 0, 0};
    const auto pixels = DecodeDib(info, bits);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->argb[0], 0xFF070809u);
}

// A pixel whose bytes are only partly in the area stays black.
TEST(DecodeDib, PartialPixelAtEndOfArea) {
    const Bytes bits = {0x10, 0x20, 0x30, 0x40, 0x50}; // one 24-bit pixel and two bytes
    // The negative height makes the only row top-down. The second pixel needs bytes 3 to 5, but
    // the area ends after byte 4.
    const auto pixels = DecodeDib(BmpInfo(2, -1, 24), bits);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->argb[0], 0xFF302010u);
    EXPECT_EQ(pixels->argb[1], 0xFF000000u);
}

// Run-length data for a picture of 3 x 2 and the colour index each pixel should end up with.
struct RunLengthCase {
    const char* name;
    std::uint32_t compression;
    Bytes data;
    std::vector<std::uint32_t> indices; // top row first; 99 = black
};

// Lies outside the 16 colours of the ramp, so it cannot be mistaken for a real index.
constexpr std::uint32_t K = 99;

// Stored rows run from the bottom up, so the first data shows in the last three indices. In
// Rle8RunPastRightEdge the run of 200 fives fills three pixels and drops the rest, 0 0 ends the
// line, and 1 6 sets the left pixel of the top row. Rle8LiteralPadded has a zero after its three
// literal bytes to reach an even count. In Rle4Run, 3 0x12 alternates the two halves of the byte:
// 1, 2, 1. Rle4LiteralOdd has no end of line, so its last run starts past the right edge and draws
// nothing.
const RunLengthCase kRunLengthCases[] = {
    {"Rle8Empty", BI_RLE8, {}, {K, K, K, K, K, K}},
    {"Rle8HalfPair", BI_RLE8, {3}, {K, K, K, K, K, K}},
    {"Rle8RunWithoutEnd", BI_RLE8, {3, 4}, {K, K, K, 4, 4, 4}},
    {"Rle8RunPastRightEdge", BI_RLE8, {200, 5, 0, 0, 1, 6}, {6, K, K, 5, 5, 5}},
    {"Rle8LiteralCutShort", BI_RLE8, {0, 5, 1, 2}, {K, K, K, 1, 2, K}},
    {"Rle8LiteralPadded", BI_RLE8, {0, 3, 1, 2, 3, 0, 0, 0, 2, 9}, {9, 9, K, 1, 2, 3}},
    {"Rle8DeltaPastTop", BI_RLE8, {0, 2, 0, 5, 3, 1}, {K, K, K, K, K, K}},
    {"Rle8DeltaCutShort", BI_RLE8, {1, 1, 0, 2, 1}, {K, K, K, 1, K, K}},
    {"Rle8EndOfLinePastTop", BI_RLE8, {0, 0, 0, 0, 0, 0, 3, 7}, {K, K, K, K, K, K}},
    {"Rle8DataAfterEnd", BI_RLE8, {1, 1, 0, 1, 3, 2}, {K, K, K, 1, K, K}},
    {"Rle4Run", BI_RLE4, {3, 0x12, 0, 0, 2, 0x34}, {3, 4, K, 1, 2, 1}},
    {"Rle4LiteralOdd", BI_RLE4, {0, 3, 0x56, 0x70, 1, 0x88}, {K, K, K, 5, 6, 7}},
    {"Rle4LiteralCutShort", BI_RLE4, {0, 4, 0x56}, {K, K, K, 5, 6, K}},
};

class DecodeRunLength : public ::testing::TestWithParam<RunLengthCase> {};

// Damaged or cut data must still give a picture: whatever was decoded before the fault stays, and
// pixels that were not reached are black.
TEST_P(DecodeRunLength, Picture3x2) {
    const RunLengthCase& c = GetParam();
    BITMAPINFO info = BmpInfo(3, 2, c.compression == BI_RLE8 ? 8 : 4, c.compression);
    info.bmiHeader.biClrUsed = 16;
    // Entry 0 of the ramp is pure blue, not black, so a pixel drawn with index 0 would differ from
    // one never drawn.
    const std::vector<RGBQUAD> ramp = Ramp(16);
    std::copy(ramp.begin(), ramp.end(), info.bmiColors);
    // The data in a buffer of its own exact size, so a read past it would be a read past `bits`.
    const std::vector<std::uint8_t> data(c.data);
    const auto pixels = DecodeDib(info, data);
    ASSERT_TRUE(pixels);
    // Must stop the test on a mismatch, because the loop indexes argb by the size of the expected
    // list.
    ASSERT_EQ(pixels->argb.size(), c.indices.size());
    for (std::size_t i = 0; i < c.indices.size(); ++i) {
        // The test for K comes first, as ramp[99] would read past the 16 entries.
        const std::uint32_t expected = c.indices[i] == K ? 0xFF000000u : Argb(ramp[c.indices[i]]);
        EXPECT_EQ(pixels->argb[i], expected) << "pixel " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Data, DecodeRunLength, ::testing::ValuesIn(kRunLengthCases), RowName());

// The arguments of one copy, and whether it should give pixels. Each refused row departs from the
// accepted one in a single respect.
struct CopyCase {
    const char* name;
    int wDest, hDest, xSrc, ySrc, wSrc, hSrc;
    unsigned usage;
    std::uint32_t rop;
    bool drawn;
};

// The picture is 2 x -3 (top-down).
const CopyCase kCopyCases[] = {
    {"WholePicture", 2, -3, 0, 0, 2, -3, DIB_RGB_COLORS, SRCCOPY, true},
    {"Scaled", 4, -6, 0, 0, 2, -3, DIB_RGB_COLORS, SRCCOPY, false},
    {"SourceOffset", 2, -3, 1, 0, 2, -3, DIB_RGB_COLORS, SRCCOPY, false},
    {"PartOfPicture", 1, -3, 0, 0, 1, -3, DIB_RGB_COLORS, SRCCOPY, false},
    {"HeightSignFlipped", 2, 3, 0, 0, 2, 3, DIB_RGB_COLORS, SRCCOPY, false},
    {"PaletteIndices", 2, -3, 0, 0, 2, -3, 1, SRCCOPY, false},
    {"OtherRasterOperation", 2, -3, 0, 0, 2, -3, DIB_RGB_COLORS, 0x00EE0086, false},
};

class DecodeForCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(DecodeForCopy, OnlyTheUnscaledWholeCopy) {
    const CopyCase& c = GetParam();
    // The pixel area is empty, so a drawn copy is all black and the result depends on the
    // arguments alone. The part covers the whole picture and counts its 3 rows as positive,
    // although the header's height is -3.
    const auto pixels = DecodeDibForCopy(c.wDest, c.hDest, c.xSrc, c.ySrc, c.wSrc, c.hSrc, {},
                                         BmpInfo(2, -3, 8), c.usage, c.rop, DibPart{0, 0, 2, 3});
    EXPECT_EQ(pixels.has_value(), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(Arguments, DecodeForCopy, ::testing::ValuesIn(kCopyCases), RowName());

} // namespace
} // namespace tq::test
