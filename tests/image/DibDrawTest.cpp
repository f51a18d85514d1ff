// CDib::Draw through a MemoryDC: where the picture lands and which colours it shows.
#include "BmpFixture.h"
#include "image/Dib.h"
#include "platform/MemoryDC.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tq::test {
namespace {

using tq::test::PrintTo; // found by argument lookup for this file's table rows

constexpr std::uint32_t kBackground = 0xFF203040u;
constexpr std::uint32_t kBlack = 0xFF000000u;

// One character per pixel: '.' background, 'K' black, '0'-'9' and 'a'-'f' entry i of Ramp(16).
std::uint32_t Expected(char c) {
    static const std::vector<RGBQUAD> ramp = Ramp(16);
    if (c == '.') {
        return kBackground;
    }
    if (c == 'K') {
        return kBlack;
    }
    const int index = c <= '9' ? c - '0' : c - 'a' + 10;
    return Argb(ramp[static_cast<std::size_t>(index)]);
}

void ExpectPicture(const MemoryDC& dc, const std::vector<std::string>& rows) {
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        const std::string& row = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < static_cast<int>(row.size()); ++x) {
            EXPECT_EQ(dc.pixel(x, y), Expected(row[static_cast<std::size_t>(x)]))
                << "pixel (" << x << ", " << y << ") should be '"
                << row[static_cast<std::size_t>(x)] << "'";
        }
    }
}

struct DrawCase {
    const char* name;
    BmpSpec spec;
    int x;
    int y;
    int lines; // what Draw returns
    std::vector<std::string> screen;
};

BmpSpec Spec(std::int32_t width, std::int32_t height, std::uint16_t bitCount, Bytes pixels,
             std::uint32_t compression = BI_RGB, std::size_t colours = 16) {
    BmpSpec s;
    s.width = width;
    s.height = height;
    s.bitCount = bitCount;
    s.compression = compression;
    s.colours = Ramp(colours);
    // An 8-bit picture with a short table says how many entries it has.
    s.clrUsed = bitCount == 8 && colours < 256 ? static_cast<std::uint32_t>(colours) : 0;
    s.pixels = std::move(pixels);
    return s;
}

const DrawCase kDrawCases[] = {
    // Rows are stored bottom row first unless the height is negative.
    {"BottomUp8",
     Spec(3, 2, 8, PadRows({{1, 2, 3}, {4, 5, 6}})),
     1,
     1,
     2,
     {".....", ".456.", ".123.", "....."}},
    {"TopDown8",
     Spec(3, -2, 8, PadRows({{1, 2, 3}, {4, 5, 6}})),
     1,
     1,
     2,
     {".....", ".123.", ".456.", "....."}},
    {"Bit1Palette", Spec(8, 1, 1, PadRows({{0xA5}}), BI_RGB, 2), 0, 0, 1, {"10100101."}},
    {"Bit4Palette", Spec(5, 1, 4, PadRows({{0x9A, 0xBC, 0xF0}})), 0, 0, 1, {"9abcf."}},
    // Indices beyond the colour table's 16 entries draw black.
    {"Bit8BeyondTable", Spec(3, 1, 8, PadRows({{15, 16, 255}})), 0, 0, 1, {"fKK."}},
    // Clipped on every side by the buffer.
    {"ClippedLeftTop",
     Spec(3, 2, 8, PadRows({{1, 2, 3}, {4, 5, 6}})),
     -1,
     -1,
     2,
     {"23..", "....", "...."}},
    // The pixel area ends inside the second row: the rest is black.
    {"ShortPixelArea",
     Spec(3, 3, 8, Bytes{1, 2, 3, 0, 4, 5}),
     0,
     0,
     3,
     {"KKK.", "45K.", "123.", "...."}},
    // RLE8: a run, a literal run, end of line, a delta, a run cut at the right edge, the end.
    {"Rle8",
     Spec(4, 3, 8, Bytes{2, 1, 0, 3, 7, 8, 9, 0, 0, 0, 0, 2, 1, 1, 5, 3, 0, 1}, BI_RLE8),
     0,
     0,
     3,
     {"K333.", "KKKK.", "1178.", "....."}},
    // RLE4: runs alternate the two nibbles; a literal run of 3 pixels takes 2 bytes.
    {"Rle4",
     Spec(5, 2, 4, Bytes{5, 0x12, 0, 0, 0, 3, 0xAB, 0xC0, 0, 1}, BI_RLE4),
     0,
     0,
     2,
     {"abcKK.", "12121.", "......"}},
};

class DibDraw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DibDraw, ShowsThePicture) {
    const DrawCase& c = GetParam();
    const ScratchFolder folder;
    const std::string path = folder.Write("draw.bmp", BuildBmp(c.spec));
    CDib dib;
    ASSERT_EQ(dib.Load(path.c_str()), 1);
    MemoryDC dc(static_cast<int>(c.screen[0].size()), static_cast<int>(c.screen.size()),
                kBackground);
    EXPECT_EQ(dib.Draw(dc, c.x, c.y), c.lines);
    ExpectPicture(dc, c.screen);
}

INSTANTIATE_TEST_SUITE_P(Pictures, DibDraw, ::testing::ValuesIn(kDrawCases), RowName());

TEST(DibDraw, Bit24Colours) {
    const Bytes row = {0x10, 0x20, 0x30, 0xFF, 0xFE, 0xFD}; // blue, green, red per pixel
    const ScratchFolder folder;
    const std::string path =
        folder.Write("24.bmp", BuildBmp(Spec(2, 1, 24, PadRows({row}), BI_RGB, 0)));
    CDib dib;
    ASSERT_EQ(dib.Load(path.c_str()), 1);
    MemoryDC dc(3, 1, kBackground);
    EXPECT_EQ(dib.Draw(dc, 0, 0), 1);
    EXPECT_EQ(dc.pixel(0, 0), 0xFF302010u);
    EXPECT_EQ(dc.pixel(1, 0), 0xFFFDFEFFu);
    EXPECT_EQ(dc.pixel(2, 0), kBackground);
}

// 100 x 50 at (1, 1) covers (1, 1) to (101, 51), right and bottom edges excluded, whatever
// m_rect says.
TEST(DibDraw, HundredByFiftyAtOneOne) {
    std::vector<Bytes> rows(50, Bytes(100, 7));
    const ScratchFolder folder;
    const std::string path = folder.Write("100x50.bmp", BuildBmp(Spec(100, 50, 8, PadRows(rows))));
    CDib dib;
    ASSERT_EQ(dib.Load(path.c_str()), 1);
    EXPECT_EQ(dib.m_rect, (Rect{0, 0, 640, 480}));
    MemoryDC dc(103, 53, kBackground);
    EXPECT_EQ(dib.Draw(dc, 1, 1), 50);
    const std::uint32_t shown = Expected('7');
    for (int y = 0; y < 53; ++y) {
        for (int x = 0; x < 103; ++x) {
            const bool inside = x >= 1 && x < 101 && y >= 1 && y < 51;
            ASSERT_EQ(dc.pixel(x, y), inside ? shown : kBackground) << x << ", " << y;
        }
    }
}

TEST(DibDraw, DefaultImageIsBlack) {
    const CDib dib;
    MemoryDC dc(6, 4, kBackground);
    EXPECT_EQ(dib.Draw(dc, 1, 1), 480);
    ExpectPicture(dc, {"......", ".KKKKK", ".KKKKK", ".KKKKK"});
}

// The header is read in full but the pixel area is the previous one (a short colour table):
// drawing reads only what that area holds.
TEST(DibDraw, HeaderLargerThanHeldPixelArea) {
    BmpSpec spec = Spec(2000, 2000, 8, {});
    spec.colours = Ramp(10);
    spec.clrUsed = 0; // the header asks for 256 entries: the table is short
    const ScratchFolder folder;
    const std::string path = folder.Write("big.bmp", BuildBmp(spec));
    CDib dib;
    ASSERT_EQ(dib.Create(4, 1), 1);
    dib.m_pBits[0] = 3;
    ASSERT_EQ(dib.Load(path.c_str()), 0);
    ASSERT_EQ(dib.m_nError, CDib::kErrorColourTable);
    ASSERT_EQ(dib.m_nBitsLength, 4u);
    MemoryDC dc(3, 3, kBackground);
    EXPECT_EQ(dib.Draw(dc, 0, 0), 2000);
    // Bottom-up: the four held bytes are the bottom row, far below the buffer.
    ExpectPicture(dc, {"KKK", "KKK", "KKK"});
}

} // namespace
} // namespace tq::test
