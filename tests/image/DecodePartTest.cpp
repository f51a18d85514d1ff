// Drawing decodes only the part of a picture that a context shows: every part matches that
// window of the whole picture, whatever the format, and pictures declared far larger than any
// context (the size of the header alone, the data a few bytes) draw clipped like any other.
#include "BmpFixture.h"
#include "image/Dib.h"
#include "platform/DibPixels.h"
#include "platform/MemoryDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace tq::test {
namespace {

using tq::test::PrintTo; // found by argument lookup for this file's table rows

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kBackground = 0xFF203040u;

// With the ramp as its colour table, so that every palette index draws a colour of its own.
BITMAPINFO Info(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                std::uint32_t compression = BI_RGB) {
    BITMAPINFO info = BmpInfo(width, height, bitCount, compression);
    const std::vector<RGBQUAD> ramp = Ramp(256);
    std::copy(ramp.begin(), ramp.end(), info.bmiColors);
    return info;
}

// Bytes without a pattern that lines up with rows or pixels.
Bytes Scrambled(std::size_t count, unsigned seed) {
    Bytes out(count);
    unsigned value = seed;
    for (std::uint8_t& byte : out) {
        value = value * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(value >> 16);
    }
    return out;
}

struct PictureCase {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t bitCount;
    std::uint32_t compression;
    Bytes bits;
};

const PictureCase kPictures[] = {
    {"Bits1", 13, 5, 1, BI_RGB, Scrambled(20, 1)},
    {"Bits4", 7, 4, 4, BI_RGB, Scrambled(16, 2)},
    {"Bits8TopDown", 6, -5, 8, BI_RGB, Scrambled(40, 3)},
    {"Bits16", 5, 3, 16, BI_RGB, Scrambled(36, 4)},
    {"Bits24", 5, 4, 24, BI_RGB, Scrambled(64, 5)},
    {"Bits32TopDown", 3, -3, 32, BI_RGB, Scrambled(36, 6)},
    {"ShortArea", 9, 6, 8, BI_RGB, Scrambled(21, 7)},
    // Runs, a literal, an end of line, a delta and runs that pass the right edge.
    {"Rle8", 8, 4, 8, BI_RLE8, {3, 1, 0, 3, 2, 3, 4, 0, 0, 0,   0,
                                2, 2, 1, 4, 5, 9, 6, 0, 0, 200, 7}},
    {"Rle4", 8, 4, 4, BI_RLE4, {4, 0x12, 0, 5, 0x34, 0x56, 0x70, 0, 0, 0, 0, 2, 1, 1, 3, 0xEF}},
};

// Parts in the picture's coordinates; W and H stand for its width and height.
struct PartRow {
    const char* name;
    DibPart part;
    bool fromRight;  // left and right count from the right edge (W + value)
    bool fromBottom; // top and bottom count from the bottom edge (H + value)
};

const PartRow kParts[] = {
    {"Whole", {0, 0, 1000, 1000}, false, false},   {"Inside", {1, 1, 3, 3}, false, false},
    {"OverTopLeft", {-2, -3, 4, 2}, false, false}, {"OverBottomRight", {-2, -1, 5, 5}, true, true},
    {"OneRow", {0, 2, 1000, 3}, false, false},     {"OneColumn", {3, 0, 4, 1000}, false, false},
    {"LastPixel", {-1, -1, 0, 0}, true, true},
};

void ExpectPartOfWhole(const PictureCase& c, const PartRow& row) {
    const BITMAPINFO info = Info(c.width, c.height, c.bitCount, c.compression);
    const std::vector<std::uint8_t> bits(c.bits); // its own exact size: no read past it
    const auto whole = DecodeDib(info, bits);
    ASSERT_TRUE(whole);
    const std::int64_t w = whole->width;
    const std::int64_t h = whole->height;
    DibPart part = row.part;
    if (row.fromRight) {
        part.left += w;
        part.right += w;
    }
    if (row.fromBottom) {
        part.top += h;
        part.bottom += h;
    }
    const auto pixels = DecodeDib(info, bits, part);
    ASSERT_TRUE(pixels);
    const std::int64_t left = std::clamp<std::int64_t>(part.left, 0, w);
    const std::int64_t top = std::clamp<std::int64_t>(part.top, 0, h);
    const std::int64_t width = std::clamp<std::int64_t>(part.right, 0, w) - left;
    const std::int64_t height = std::clamp<std::int64_t>(part.bottom, 0, h) - top;
    const bool empty = width <= 0 || height <= 0; // an empty part is 0 x 0
    EXPECT_EQ(pixels->left, left);
    EXPECT_EQ(pixels->top, top);
    EXPECT_EQ(pixels->width, empty ? 0 : width);
    EXPECT_EQ(pixels->height, empty ? 0 : height);
    ASSERT_EQ(pixels->argb.size(), static_cast<std::size_t>(pixels->width * pixels->height));
    for (int y = 0; y < pixels->height; ++y) {
        for (int x = 0; x < pixels->width; ++x) {
            const std::size_t inWhole = static_cast<std::size_t>((top + y) * w + left + x);
            ASSERT_EQ(pixels->argb[static_cast<std::size_t>(y * pixels->width + x)],
                      whole->argb[inWhole])
                << "pixel (" << left + x << ", " << top + y << ")";
        }
    }
}

class DecodePart : public ::testing::TestWithParam<PictureCase> {};

TEST_P(DecodePart, SameAsTheWholePicturesWindow) {
    for (const PartRow& row : kParts) {
        SCOPED_TRACE(row.name);
        ExpectPartOfWhole(GetParam(), row);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodePart, ::testing::ValuesIn(kPictures),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(DecodePart, OutsideThePictureIsEmpty) {
    const BITMAPINFO info = Info(4, 3, 8);
    const Bytes bits = Scrambled(12, 9);
    const DibPart parts[] = {
        {4, 0, 9, 3}, {-5, -5, 0, 0}, {0, 3, 4, 8}, {2, 1, 2, 3}, {2, 2, 3, 1}};
    for (const DibPart& part : parts) {
        const auto pixels = DecodeDib(info, bits, part);
        ASSERT_TRUE(pixels);
        EXPECT_EQ(pixels->width, 0);
        EXPECT_EQ(pixels->height, 0);
        EXPECT_TRUE(pixels->argb.empty());
    }
}

// A 24-bit header of any size with one pixel of data: the first stored pixel, bottom-left for
// bottom-up rows and top-left for top-down ones; everything else black.
struct LargeCase {
    const char* name;
    std::int32_t width;
    std::int32_t height;
};

const LargeCase kLargeCases[] = {
    {"Side16384", 16384, 16384},   {"Wider", 16385, 3},
    {"TallerTopDown", 3, -16385},  {"LargestTopDown", INT_MAX, -INT_MAX},
    {"Largest", INT_MAX, INT_MAX},
};

class DecodeLargePicture : public ::testing::TestWithParam<LargeCase> {};

TEST_P(DecodeLargePicture, PartsNearTheDataAndFarFromIt) {
    const LargeCase& c = GetParam();
    const BITMAPINFO info = Info(c.width, c.height, 24);
    const Bytes bits = {0x10, 0x20, 0x30, 0x00};
    const std::int64_t w = c.width;
    const std::int64_t h = c.height < 0 ? -std::int64_t{c.height} : c.height;
    const std::int64_t firstRow = c.height < 0 ? 0 : h - 1; // where stored row 0 shows

    const auto near = DecodeDib(info, bits, DibPart{-1, firstRow - 1, 2, firstRow + 2});
    ASSERT_TRUE(near);
    EXPECT_EQ(near->left, 0);
    EXPECT_EQ(near->width, 2);
    for (int y = 0; y < near->height; ++y) {
        for (int x = 0; x < near->width; ++x) {
            const bool data = x == 0 && near->top + y == firstRow;
            EXPECT_EQ(near->argb[static_cast<std::size_t>(y * near->width + x)],
                      data ? 0xFF302010u : kBlack)
                << x << ", " << near->top + y;
        }
    }

    const auto far = DecodeDib(info, bits, DibPart{w - 378, h / 2, w + 10, h / 2 + 297});
    ASSERT_TRUE(far);
    EXPECT_EQ(far->width, std::min<std::int64_t>(w, 378));
    EXPECT_EQ(far->height, std::min<std::int64_t>(h - h / 2, 297));
    EXPECT_TRUE(std::all_of(far->argb.begin(), far->argb.end(),
                            [](std::uint32_t p) { return p == kBlack; }));
}

INSTANTIATE_TEST_SUITE_P(Sizes, DecodeLargePicture, ::testing::ValuesIn(kLargeCases),
                         [](const auto& row) { return std::string(row.param.name); });

// A 58-byte file declaring 16384 x 16384 pixels at 24 bits, drawn into a client area of
// 378 x 297 pixels: the top-left of the picture is what shows, all of it beyond the data.
TEST(DrawLargePicture, FileDeclaringSixteenThousandPixelsASide) {
    BmpSpec spec;
    spec.width = 16384;
    spec.height = 16384;
    spec.bitCount = 24;
    spec.pixels = {0x10, 0x20, 0x30, 0x00};
    const Bytes file = BuildBmp(spec);
    ASSERT_EQ(file.size(), 58u);
    const ScratchFolder folder;
    const std::string path = folder.Write("huge.bmp", file);
    CDib dib;
    ASSERT_EQ(dib.Load(path.c_str()), 1);

    MemoryDC client(378, 297, kBackground);
    EXPECT_EQ(dib.Draw(client, 1, 1), 16384);
    EXPECT_EQ(client.pixel(0, 0), kBackground);
    EXPECT_EQ(client.pixel(1, 1), kBlack);
    EXPECT_EQ(client.pixel(377, 296), kBlack);

    // Drawn with its bottom-left corner in view, the one pixel of data shows there.
    MemoryDC corner(378, 297, kBackground);
    EXPECT_EQ(dib.Draw(corner, 0, 297 - 16384), 16384);
    EXPECT_EQ(corner.pixel(0, 296), 0xFF302010u);
    EXPECT_EQ(corner.pixel(1, 296), kBlack);
    EXPECT_EQ(corner.pixel(0, 295), kBlack);
}

// Wider than 16384 pixels: drawn clipped, its right end in view.
TEST(DrawLargePicture, WiderThanSixteenThousandPixels) {
    const std::int32_t width = 20000;
    Bytes row(static_cast<std::size_t>(width));
    for (std::size_t x = 0; x < row.size(); ++x) {
        row[x] = static_cast<std::uint8_t>(x % 16);
    }
    BmpSpec spec;
    spec.width = width;
    spec.height = -2; // top-down
    spec.colours = Ramp(16);
    spec.clrUsed = 16;
    spec.pixels = PadRows({row, Bytes(static_cast<std::size_t>(width), 5)});
    const ScratchFolder folder;
    const std::string path = folder.Write("wide.bmp", BuildBmp(spec));
    CDib dib;
    ASSERT_EQ(dib.Load(path.c_str()), 1);

    MemoryDC dc(12, 4, kBackground);
    EXPECT_EQ(dib.Draw(dc, 10 - width, 1), 2);
    const std::vector<RGBQUAD> ramp = Ramp(16);
    for (int x = 0; x < 12; ++x) {
        // Column 19990 + x of the picture: entry (19990 + x) % 16 = (6 + x) % 16.
        const std::uint32_t top =
            x < 10 ? Argb(ramp[static_cast<std::size_t>((6 + x) % 16)]) : kBackground;
        const std::uint32_t second = x < 10 ? Argb(ramp[5]) : kBackground;
        EXPECT_EQ(dc.pixel(x, 0), kBackground) << x;
        EXPECT_EQ(dc.pixel(x, 1), top) << x;
        EXPECT_EQ(dc.pixel(x, 2), second) << x;
        EXPECT_EQ(dc.pixel(x, 3), kBackground) << x;
    }
}

} // namespace
} // namespace tq::test
