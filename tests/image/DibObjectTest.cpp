// CDib without files: the default image, Create, Free, failing memory blocks, the palette.
#include "BmpFixture.h"
#include "image/Dib.h"
#include "platform/MemoryBlock.h"
#include "platform/MemoryDC.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace tq::test {
namespace {

using tq::test::PrintTo; // found by argument lookup for this file's table rows

// Palettes are released through DeleteObject, not delete. unique_ptr skips the deleter for null,
// so a MakePalette result can be wrapped before it is checked.
struct PaletteDeleter {
    void operator()(Palette* p) const { DeleteObject(p); }
};
using PalettePtr = std::unique_ptr<Palette, PaletteDeleter>;

TEST(DibObject, FreshObjectIsTheBlackDefault) {
    const CDib dib;
    ASSERT_NE(dib.m_pInfo, nullptr);
    ASSERT_NE(dib.m_pBits, nullptr);
    EXPECT_EQ(dib.m_pInfo->bmiHeader.biWidth, 640);
    EXPECT_EQ(dib.m_pInfo->bmiHeader.biHeight, 480);
    EXPECT_EQ(dib.m_pInfo->bmiHeader.biBitCount, 8);
    EXPECT_EQ(dib.m_pInfo->bmiHeader.biSize, 40u);
    EXPECT_EQ(dib.m_pColors, dib.m_pInfo->bmiColors);
    // The colour table starts right behind the 40-byte header, in the same block, so releasing the
    // header also ends the life of m_pColors.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(dib.m_pColors),
              reinterpret_cast<const std::uint8_t*>(dib.m_pInfo) + 40);
    EXPECT_EQ(dib.m_nBitsLength, 307200u);
    EXPECT_TRUE(std::all_of(dib.m_pBits, dib.m_pBits + 307200, [](auto b) { return b == 0; }));
    EXPECT_EQ(dib.m_rect, (Rect{0, 0, 640, 480}));

    // MakePalette hands the palette over to the caller, who has to delete it.
    const PalettePtr palette(dib.MakePalette());
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->size(), 256u);
    for (unsigned i = 0; i < 256; ++i) {
        const PALETTEENTRY e = palette->entry(i);
        ASSERT_TRUE(e.peRed == i && e.peGreen == i && e.peBlue == i && e.peFlags == 0) << i;
    }
}

struct CreateCase {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t length; // row length (width + 3, two lowest bits cleared) x height
};

// Rows are rounded up to a multiple of 4 bytes. Width 5 gives 5 + 3 = 8, which stays 8, times 2
// rows = 16; width 101 gives 104 * 2 = 208; width 1 still takes 4.
const CreateCase kCreateCases[] = {
    {"Width1", 1, 1, 4},
    {"Width4", 4, 3, 12},
    {"Width5", 5, 2, 16},
    {"Width100", 100, 50, 5000},
    {"Width101", 101, 2, 208},
    // 32-bit arithmetic as the format defines it: 65536 x 65537 wraps to 65536 bytes.
    {"ProductWraps", 65536, 65537, 65536},
};

class DibCreate : public ::testing::TestWithParam<CreateCase> {};

TEST_P(DibCreate, BuildsTheDefaultImageOfThatSize) {
    const CreateCase& c = GetParam();
    CDib dib;
    ASSERT_EQ(dib.Create(c.width, c.height), 1);
    EXPECT_EQ(dib.m_pInfo->bmiHeader.biWidth, static_cast<std::int32_t>(c.width));
    EXPECT_EQ(dib.m_pInfo->bmiHeader.biHeight, static_cast<std::int32_t>(c.height));
    EXPECT_EQ(dib.m_nBitsLength, c.length);
    // Unlike Load, Create sets the rectangle to the new size.
    EXPECT_EQ(dib.m_rect, (Rect{0, 0, static_cast<int>(c.width), static_cast<int>(c.height)}));
    // One entry stands for the whole grey table, which Create fills in as for the default image.
    EXPECT_EQ(dib.m_pColors[200].rgbGreen, 200);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DibCreate, ::testing::ValuesIn(kCreateCases), RowName());

// Width 0 rounds to a row of 0 bytes, so the pixel area asks for nothing and the call fails. The
// header is then given up too, and the default image the object started with does not come back.
// m_nError keeps its 5 because Create reports failure through its result alone. With nothing held,
// MakePalette gives null and Draw returns 0 without touching the surface.
TEST(DibObject, CreateOfNoPixelsFailsAndHoldsNothing) {
    CDib dib;
    dib.m_nError = 5;
    EXPECT_EQ(dib.Create(0, 10), 0); // a request of 0 bytes is a failure
    EXPECT_EQ(dib.m_pInfo, nullptr);
    EXPECT_EQ(dib.m_pColors, nullptr);
    EXPECT_EQ(dib.m_pBits, nullptr);
    EXPECT_EQ(dib.m_nError, 5);
    EXPECT_EQ(dib.MakePalette(), nullptr);
    MemoryDC dc(4, 4, 0xFF445566u);
    EXPECT_EQ(dib.Draw(dc, 0, 0), 0);
    EXPECT_EQ(dc.pixel(0, 0), 0xFF445566u);
}

// m_pColors must be cleared along with m_pInfo, since it points into that block and would
// otherwise dangle.
TEST(DibObject, FreeReleasesBoth) {
    CDib dib;
    dib.Free();
    EXPECT_EQ(dib.m_pInfo, nullptr);
    EXPECT_EQ(dib.m_pColors, nullptr);
    EXPECT_EQ(dib.m_pBits, nullptr);
    EXPECT_EQ(dib.m_nBitsLength, 0u);
    dib.Free(); // nothing held: nothing to do
}

// Which memory block fails, counted from the start of the operation.
enum class Operation { kLoad, kCreate, kAllocHeader };

// failingBlock counts from 1: for Load and Create, block 1 is the header and block 2 the pixel
// area.
struct BlockFailureCase {
    const char* name;
    Operation operation;
    int failingBlock;
    int result;
    std::int32_t error;
    bool holdsHeader;
    bool holdsDefaultPixels; // the pixel area of the default image is still held
};

// Load and AllocHeader lose the old header when the new one cannot be had, but keep the default
// pixels and set an error code. If Load fails at the pixel area, the new header stays and the old
// pixels are gone. Create ends with neither block, whichever one failed, and leaves m_nError at 0.
const BlockFailureCase kBlockFailureCases[] = {
    {"LoadHeaderBlock", Operation::kLoad, 1, 0, CDib::kErrorHeaderBlock, false, true},
    {"LoadPixelArea", Operation::kLoad, 2, 0, CDib::kErrorPixelArea, true, false},
    {"CreateHeaderBlock", Operation::kCreate, 1, 0, 0, false, false},
    {"CreatePixelArea", Operation::kCreate, 2, 0, 0, false, false},
    {"AllocHeader", Operation::kAllocHeader, 1, 0, CDib::kErrorHeaderBlock, false, true},
};

class DibBlockFailure : public ::testing::TestWithParam<BlockFailureCase> {};

TEST_P(DibBlockFailure, ReportsAndHolds) {
    const BlockFailureCase& c = GetParam();
    BmpSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.colours = Ramp(256);
    spec.pixels = PadRows({{1, 2}, {3, 4}});
    const ScratchFolder folder;
    const std::string path = folder.Write("p.bmp", BuildBmp(spec));

    // The object is built before the failure is armed, so the blocks of its default image do not
    // count and block 1 is the first one the operation itself asks for.
    CDib dib;
    // Neither 0 nor 1, so a result that was never assigned cannot pass for a real one.
    int result = -1;
    {
        // Lives only in this inner scope; the checks below run after it has ended.
        const MemoryBlockFailure failure(c.failingBlock);
        switch (c.operation) {
        case Operation::kLoad:
            result = dib.Load(path.c_str());
            break;
        case Operation::kCreate:
            result = dib.Create(8, 8);
            break;
        case Operation::kAllocHeader:
            result = dib.AllocHeader();
            break;
        }
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(dib.m_nError, c.error);
    EXPECT_EQ(dib.m_pInfo != nullptr, c.holdsHeader);
    EXPECT_EQ(dib.m_pColors != nullptr, c.holdsHeader);
    // The length tells the default area apart from a new one: 307200 bytes against the 8 of the
    // small file.
    EXPECT_EQ(dib.m_pBits != nullptr && dib.m_nBitsLength == 307200u, c.holdsDefaultPixels);
    if (!c.holdsDefaultPixels && dib.m_pBits == nullptr) {
        EXPECT_EQ(dib.m_nBitsLength, 0u);
    }
    // Both blocks are needed. After LoadPixelArea the colours are there but the pixels are not,
    // and after LoadHeaderBlock it is the other way round; neither gives a palette.
    EXPECT_EQ(dib.MakePalette(), nullptr) << "a missing block leaves no picture";
    MemoryDC dc(4, 4, 0xFF010203u);
    EXPECT_EQ(dib.Draw(dc, 0, 0), 0) << "a missing block leaves nothing to draw";
    EXPECT_EQ(dc.pixel(0, 0), 0xFF010203u);
}

INSTANTIATE_TEST_SUITE_P(Blocks, DibBlockFailure, ::testing::ValuesIn(kBlockFailureCases),
                         RowName());

// The new block is all zero, the header fields included, so the caller has to fill in size and
// depth before it describes a picture. 1064 is 40 + 256 * 4.
TEST(DibObject, AllocHeaderGivesZeroFilledBlock) {
    CDib dib;
    ASSERT_EQ(dib.AllocHeader(), 1);
    const auto* block = reinterpret_cast<const std::uint8_t*>(dib.m_pInfo);
    EXPECT_TRUE(std::all_of(block, block + 1064, [](auto b) { return b == 0; }));
    EXPECT_EQ(dib.m_pColors, dib.m_pInfo->bmiColors);
    EXPECT_EQ(dib.m_nBitsLength, 307200u) << "the pixel area stays";
}

struct PaletteCase {
    const char* name;
    std::uint16_t bitCount;
    std::uint32_t clrUsed;
    std::uint32_t entriesFromTable; // the rest of the 256 are black
};

const PaletteCase kPaletteCases[] =
    {
        {"Bit1", 1, 0, 2},           {"Bit4", 4, 0, 16},  {"Bit8", 8, 0, 256},
        {"ClrUsed20", 8, 20, 20},    {"Bit24", 24, 0, 0}, {"Bit32", 32, 0, 0},
        {"ClrUsed300", 8, 300, 256}, // stops at the palette's end
};

class DibPalette : public ::testing::TestWithParam<PaletteCase> {};

// Sets the header fields by hand instead of loading a file. The default pixel area is still held,
// which MakePalette needs.
TEST_P(DibPalette, TakesColourCountEntriesThenBlack) {
    const PaletteCase& c = GetParam();
    CDib dib;
    ASSERT_EQ(dib.AllocHeader(), 1);
    dib.m_pInfo->bmiHeader.biBitCount = c.bitCount;
    dib.m_pInfo->bmiHeader.biClrUsed = c.clrUsed;
    for (unsigned i = 0; i < 256; ++i) {
        // RGBQUAD is ordered blue, green, red, reserved. The three colour values differ for every
        // i, so a swapped channel shows at once: entry 2 is blue 2, green 3, red 253. The reserved
        // 9 must not reach peFlags. All 256 entries are filled, so those past the count prove that
        // they are ignored.
        dib.m_pColors[i] = RGBQUAD{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i ^ 1),
                                   static_cast<std::uint8_t>(255 - i), 9};
    }
    const PalettePtr palette(dib.MakePalette());
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->size(), 256u);
    for (unsigned i = 0; i < 256; ++i) {
        const PALETTEENTRY e = palette->entry(i);
        if (i < c.entriesFromTable) {
            ASSERT_TRUE(e.peRed == 255 - i && e.peGreen == (i ^ 1) && e.peBlue == i &&
                        e.peFlags == 0)
                << i;
        } else {
            // With 4 bits, entry 16 of the table holds a colour, yet the palette must show black
            // there.
            ASSERT_TRUE(e.peRed == 0 && e.peGreen == 0 && e.peBlue == 0 && e.peFlags == 0) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Headers, DibPalette, ::testing::ValuesIn(kPaletteCases), RowName());

// The same change of order on a table that came from a file: bytes 10, 20, 30, 40 must come out as
// red 30, green 20, blue 10, and the fourth byte is dropped.
TEST(DibPalette, EntryBytesChangeOrder) {
    BmpSpec spec;
    spec.width = 1;
    spec.height = 1;
    spec.bitCount = 1;
    spec.colours = {RGBQUAD{10, 20, 30, 40}, RGBQUAD{1, 2, 3, 4}};
    spec.pixels = PadRows({{0}});
    const ScratchFolder folder;
    const std::string path = folder.Write("order.bmp", BuildBmp(spec));
    CDib dib;
    ASSERT_EQ(dib.Load(path.c_str()), 1);
    const PalettePtr palette(dib.MakePalette());
    ASSERT_NE(palette, nullptr);
    const PALETTEENTRY e = palette->entry(0);
    EXPECT_EQ(e.peRed, 30);
    EXPECT_EQ(e.peGreen, 20);
    EXPECT_EQ(e.peBlue, 10);
    EXPECT_EQ(e.peFlags, 0);
}

} // namespace
} // namespace tq::test
