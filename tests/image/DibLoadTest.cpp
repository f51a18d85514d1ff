// CDib::Load: every failure code, what the object holds afterwards, and the colour-count rule.
#include "BmpFixture.h"
#include "image/Dib.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace tq::test {
namespace {

using tq::test::PrintTo; // found by argument lookup for this file's table rows

constexpr std::int32_t kUntouched = 77; // m_nError before the read: successes must leave it

// What the object holds after the read.
enum class Header { kDefault, kFile, kNone };
// kDefault means the read stopped before it touched the pixel area, kNone that the old area is
// gone and no new one came. kFile also covers a read that ended early, where the new area is held
// all the same.
enum class Pixels { kDefault, kFile, kNone };

// One file and everything a read of it must leave behind. entriesRead can be lower than the count
// the header asks for: 25 when the table is cut short, 0 when the count is refused before the
// table is read.
struct LoadCase {
    const char* name;
    std::optional<Bytes> file; // nullopt: no such file
    int result;
    std::int32_t error;
    Header header;
    std::uint32_t entriesRead; // colour-table entries taken from the file (Header::kFile)
    Pixels pixels;
    std::uint32_t pixelLength; // length of the new pixel area (Pixels::kFile)
};

// The sign of height goes into the header as it is, while the magnitude gives the number of rows,
// so 3 x 2 and 3 x -2 carry the same pixel bytes.
BmpSpec Picture8(std::int32_t width, std::int32_t height) {
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitCount = 8;
    spec.colours = Ramp(256);
    std::vector<Bytes> rows;
    const std::int32_t rowCount = height < 0 ? -height : height;
    for (std::int32_t r = 0; r < rowCount; ++r) {
        Bytes row;
        for (std::int32_t x = 0; x < width; ++x) {
            // Row and column both show in the value, so shifted or swapped rows cannot compare
            // equal: pixel 2 of stored row 1 is 1 * 16 + 2 = 18. This holds while the width is at
            // most 16.
            row.push_back(static_cast<std::uint8_t>(r * 16 + x));
        }
        rows.push_back(row);
    }
    spec.pixels = PadRows(rows);
    return spec;
}

Bytes File(BmpSpec spec) {
    return BuildBmp(spec);
}

// Eight 1-bit pixels fill one byte, which padding widens to a row of 4, so two rows give the 8
// bytes the table expects.
Bytes Bit1() {
    BmpSpec s;
    s.width = 8;
    s.height = 2;
    s.bitCount = 1;
    s.colours = Ramp(2);
    s.pixels = PadRows({{0xA5}, {0x5A}});
    return BuildBmp(s);
}

Bytes Bit4() {
    BmpSpec s;
    s.width = 4;
    s.height = 2;
    s.bitCount = 4;
    s.colours = Ramp(16);
    s.pixels = PadRows({{0x01, 0x23}, {0x45, 0x67}});
    return BuildBmp(s);
}

// The count in the header and the number of entries stored are set apart, so they can disagree:
// (300, 256) claims 300 entries but stores 256, and (0, 256) leaves the count to the bit depth.
Bytes ClrUsed(std::uint32_t clrUsed, std::size_t entriesInFile) {
    BmpSpec s = Picture8(3, 2);
    s.clrUsed = clrUsed;
    s.colours = Ramp(entriesInFile);
    return BuildBmp(s);
}

// Two 24-bit pixels take 6 bytes, padded to 8, so the pixel area is 16 bytes long. There is no
// colour table.
Bytes Bit24() {
    BmpSpec s;
    s.width = 2;
    s.height = 2;
    s.bitCount = 24;
    s.pixels = PadRows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
    return BuildBmp(s);
}

// Cuts only the tail. The headers that remain still claim the full sizes, so the reader meets the
// end of the file in the middle of a part it was promised.
Bytes Truncated(Bytes bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

// Builds the file twice: once to learn its real length, then again with a bfSize that differs from
// it by sizeChange. The sum is taken in signed 64 bits so that a negative change works.
// Picture8(3, 2) gives 54 + 1024 + 8 = 1086 bytes, so -8 stores 1078, exactly the pixel offset,
// and -12 stores 1074, below it.
Bytes WithSize(BmpSpec spec, std::int64_t sizeChange) {
    const Bytes real = BuildBmp(spec);
    spec.bfSize = static_cast<std::uint32_t>(static_cast<std::int64_t>(real.size()) + sizeChange);
    return BuildBmp(spec);
}

// The pixel data said to lie beyond the end of the file.
Bytes OffsetPastEnd(BmpSpec spec, std::uint32_t offBits, std::uint32_t length) {
    // The length of the pixel area is bfSize less bfOffBits, so both move together: 5000 and 5008
    // still ask for 8 bytes, though the file ends at 1086.
    spec.bfOffBits = offBits;
    spec.bfSize = offBits + length;
    return BuildBmp(spec);
}

// A table of 8-bit colours cut short after 25 entries.
Bytes ShortTable() {
    // 14 + 40 + 25 * 4 = 154 bytes keep both headers whole, so the colour table is the first part
    // that comes up short.
    return Truncated(ClrUsed(0, 256), 54 + 25 * 4);
}

Bytes WrongMagic() {
    Bytes b = Bit24();
    // The first signature byte stays right and so does the rest of the file, so only a check that
    // includes the second byte can refuse it.
    b[1] = 'A';
    return b;
}

const std::uint32_t kPicture8Length = 4 * 2; // 3 x 2 at 8 bits: rows of 4 bytes

// The failures follow the order of the read: open, file header, signature, information header,
// colour table, pixel area, pixel data. Up to the information header both default blocks survive.
// A colour table failure leaves the new header beside the old pixels, a pixel area failure leaves
// the new header and no pixels, and missing pixel data leaves a new area with zeros where the file
// ended. In SizeBelowOffsetWraps the length 1074 - 1078 becomes 4294967292 in unsigned 32 bits.
const LoadCase kLoadCases[] = {
    {"Bit1TwoEntries", Bit1(), 1, kUntouched, Header::kFile, 2, Pixels::kFile, 8},
    {"Bit4SixteenEntries", Bit4(), 1, kUntouched, Header::kFile, 16, Pixels::kFile, 8},
    {"Bit8AllEntries", ClrUsed(0, 256), 1, kUntouched, Header::kFile, 256, Pixels::kFile,
     kPicture8Length},
    {"Bit8ClrUsed20", ClrUsed(20, 20), 1, kUntouched, Header::kFile, 20, Pixels::kFile,
     kPicture8Length},
    {"Bit24NoTable", Bit24(), 1, kUntouched, Header::kFile, 0, Pixels::kFile, 16},
    {"NegativeHeight", File(Picture8(3, -2)), 1, kUntouched, Header::kFile, 256, Pixels::kFile,
     kPicture8Length},
    {"MissingFile", std::nullopt, 0, CDib::kErrorOpen, Header::kDefault, 0, Pixels::kDefault, 0},
    {"ThirteenBytes", Truncated(Bit24(), 13), 0, CDib::kErrorFileHeader, Header::kDefault, 0,
     Pixels::kDefault, 0},
    {"EmptyFile", Bytes{}, 0, CDib::kErrorFileHeader, Header::kDefault, 0, Pixels::kDefault, 0},
    {"WrongMagic", WrongMagic(), 0, CDib::kErrorNotBitmap, Header::kDefault, 0, Pixels::kDefault,
     0},
    {"ShortInfoHeader", Truncated(Bit24(), 14 + 39), 0, CDib::kErrorInfoHeader, Header::kDefault, 0,
     Pixels::kDefault, 0},
    {"ShortColourTable", ShortTable(), 0, CDib::kErrorColourTable, Header::kFile, 25,
     Pixels::kDefault, 0},
    {"ColourCount300", ClrUsed(300, 256), 0, CDib::kErrorColourTable, Header::kFile, 0,
     Pixels::kDefault, 0},
    {"SizeEqualsOffset", WithSize(Picture8(3, 2), -static_cast<std::int64_t>(kPicture8Length)), 0,
     CDib::kErrorPixelArea, Header::kFile, 256, Pixels::kNone, 0},
    {"SizeBelowOffsetWraps", WithSize(Picture8(3, 2), -12), 0, CDib::kErrorPixelArea, Header::kFile,
     256, Pixels::kNone, 0},
    {"SizePastEnd", WithSize(Picture8(3, 2), 5), 0, CDib::kErrorPixelData, Header::kFile, 256,
     Pixels::kFile, kPicture8Length + 5},
    {"OffsetPastEnd", OffsetPastEnd(Picture8(3, 2), 5000, 8), 0, CDib::kErrorPixelData,
     Header::kFile, 256, Pixels::kFile, 8},
};

// The table rows register under Files/DibLoad, so the plain TEST(DibLoad, ...) cases further down
// form a suite of their own and do not use this fixture.
class DibLoad : public ::testing::TestWithParam<LoadCase> {};

// A failed ASSERT in this helper leaves only the helper; the calling test goes on with its
// remaining checks.
void ExpectDefaultHeader(const CDib& dib) {
    ASSERT_NE(dib.m_pInfo, nullptr);
    const BITMAPINFOHEADER& h = dib.m_pInfo->bmiHeader;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 640);
    EXPECT_EQ(h.biHeight, 480);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.biSizeImage, 0u);
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biYPelsPerMeter, 0);
    EXPECT_EQ(h.biClrUsed, 0u);
    EXPECT_EQ(h.biClrImportant, 0u);
    // The colour pointer must lead into the header block itself, not to a separate table.
    EXPECT_EQ(dib.m_pColors, dib.m_pInfo->bmiColors);
    for (unsigned i = 0; i < 256; ++i) {
        const RGBQUAD& c = dib.m_pColors[i];
        ASSERT_TRUE(c.rgbBlue == i && c.rgbGreen == i && c.rgbRed == i && c.rgbReserved == 0)
            << "entry " << i;
    }
}

void ExpectDefaultPixels(const CDib& dib) {
    ASSERT_NE(dib.m_pBits, nullptr);
    // This has to stop the helper on a mismatch, because the next check reads 307200 bytes (640 x
    // 480, one byte per pixel).
    ASSERT_EQ(dib.m_nBitsLength, 307200u);
    EXPECT_TRUE(std::all_of(dib.m_pBits, dib.m_pBits + 307200, [](auto b) { return b == 0; }));
}

TEST_P(DibLoad, ResultCodeAndHeldBlocks) {
    const LoadCase& c = GetParam();
    const ScratchFolder folder;
    const std::string path =
        c.file ? folder.Write("picture.bmp", *c.file) : (folder.path() / "absent.bmp").string();

    CDib dib;
    dib.m_nError = kUntouched;
    EXPECT_EQ(dib.Load(path.c_str()), c.result);
    EXPECT_EQ(dib.m_nError, c.error);
    // The name is set whatever the result, even when the file could not be opened.
    EXPECT_EQ(dib.m_pszFileName, path.c_str());
    // Load leaves the rectangle at the default size and does not fit it to the picture.
    EXPECT_EQ(dib.m_rect, (Rect{0, 0, 640, 480}));

    switch (c.header) {
    case Header::kDefault:
        ExpectDefaultHeader(dib);
        break;
    case Header::kNone:
        EXPECT_EQ(dib.m_pInfo, nullptr);
        break;
    case Header::kFile: {
        ASSERT_NE(dib.m_pInfo, nullptr);
        // Only rows with a file use Header::kFile, so the optional holds a value here; the missing
        // file expects the default header.
        const Bytes& file = *c.file;
        const auto* block = reinterpret_cast<const std::uint8_t*>(dib.m_pInfo);
        // The information header follows the 14-byte file header, and the colour table starts at
        // 14 + 40 = 54.
        EXPECT_EQ(std::memcmp(block, file.data() + 14, 40), 0) << "information header";
        EXPECT_EQ(dib.m_pColors, dib.m_pInfo->bmiColors);
        const std::size_t tableBytes = 4 * c.entriesRead;
        EXPECT_EQ(std::memcmp(block + 40, file.data() + 54, tableBytes), 0) << "colour table";
        // The block has room for 40 + 256 * 4 = 1064 bytes. With 25 entries read, bytes 140 to
        // 1063 must be zero, which shows that nothing of the default grey table was carried over.
        EXPECT_TRUE(std::all_of(block + 40 + tableBytes, block + 1064, [](auto b) {
            return b == 0;
        })) << "the block past the entries read";
        break;
    }
    }

    switch (c.pixels) {
    case Pixels::kDefault:
        ExpectDefaultPixels(dib);
        break;
    case Pixels::kNone:
        EXPECT_EQ(dib.m_pBits, nullptr);
        EXPECT_EQ(dib.m_nBitsLength, 0u);
        break;
    case Pixels::kFile: {
        ASSERT_NE(dib.m_pBits, nullptr);
        ASSERT_EQ(dib.m_nBitsLength, c.pixelLength);
        const Bytes& file = *c.file;
        std::uint32_t offBits = 0;
        // bfOffBits sits at byte 10 of the file, so it is copied out rather than read through a
        // pointer that might be misaligned.
        std::memcpy(&offBits, file.data() + 10, 4);
        // What the file holds from bfOffBits on, then zeros where it ends early.
        const std::size_t fromFile = offBits < file.size() ? file.size() - offBits : 0;
        // SizePastEnd has 1086 - 1078 = 8 bytes in the file for an area of 13: 8 are compared and
        // the last 5 must be zero.
        const std::size_t compared = std::min<std::size_t>(fromFile, c.pixelLength);
        // With the offset past the end nothing can be compared, and even forming the address
        // file.data() + 5000 would be invalid.
        if (compared > 0) {
            EXPECT_EQ(std::memcmp(dib.m_pBits, file.data() + offBits, compared), 0);
        }
        EXPECT_TRUE(std::all_of(dib.m_pBits + compared, dib.m_pBits + c.pixelLength,
                                [](auto b) { return b == 0; }));
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DibLoad, ::testing::ValuesIn(kLoadCases), RowName());

// A C library may open a folder for reading and fail only at the first read, which would look like
// a short file header. The expected code is the one for opening. LoadCase can describe a file or
// none, but not a folder.
TEST(DibLoad, FolderCountsAsFileThatCannotBeOpened) {
    const ScratchFolder folder;
    std::filesystem::create_directory(folder.path() / "calcsplash.bmp");
    const std::string path = (folder.path() / "calcsplash.bmp").string();
    CDib dib;
    EXPECT_EQ(dib.Load(path.c_str()), 0);
    EXPECT_EQ(dib.m_nError, CDib::kErrorOpen);
    ExpectDefaultHeader(dib);
}

// A success does not clear m_nError, so callers must go by the return value; the code may stem
// from an earlier read.
TEST(DibLoad, SuccessAfterFailureKeepsTheOldCode) {
    const ScratchFolder folder;
    const std::string bad = folder.Write("bad.bmp", WrongMagic());
    const std::string good = folder.Write("good.bmp", Bit24());
    CDib dib;
    ASSERT_EQ(dib.Load(bad.c_str()), 0);
    ASSERT_EQ(dib.m_nError, CDib::kErrorNotBitmap);
    EXPECT_EQ(dib.Load(good.c_str()), 1);
    EXPECT_EQ(dib.m_nError, CDib::kErrorNotBitmap);
    EXPECT_EQ(dib.m_pszFileName, good.c_str());
}

// The two pictures differ in depth, table and area length (8, then 16 bytes), so anything kept
// from the first read would show.
TEST(DibLoad, SecondReadReplacesTheFirst) {
    const ScratchFolder folder;
    const std::string first = folder.Write("first.bmp", Bit1());
    const std::string second = folder.Write("second.bmp", Bit24());
    CDib dib;
    ASSERT_EQ(dib.Load(first.c_str()), 1);
    ASSERT_EQ(dib.Load(second.c_str()), 1);
    EXPECT_EQ(dib.m_pInfo->bmiHeader.biBitCount, 24);
    EXPECT_EQ(dib.m_nBitsLength, 16u);
    // No colour table in the second file: the fresh header block holds zeros there.
    EXPECT_EQ(dib.m_pColors[0].rgbBlue, 0);
    EXPECT_EQ(dib.m_pColors[1].rgbRed, 0);
}

struct ColorCountCase {
    const char* name;
    std::uint16_t bitCount;
    std::uint32_t clrUsed;
    std::uint32_t expected;
};

// A nonzero biClrUsed wins over the bit depth and is returned without a limit, even when it
// exceeds the 256 entries a header block can hold. Callers must apply that limit themselves: Load
// refuses 300, MakePalette stops at 256. With biClrUsed at 0, depths other than 1, 4 and 8 give 0.
const ColorCountCase kColorCountCases[] = {
    {"Bit1", 1, 0, 2},
    {"Bit4", 4, 0, 16},
    {"Bit8", 8, 0, 256},
    {"Bit16", 16, 0, 0},
    {"Bit24", 24, 0, 0},
    {"Bit32", 32, 0, 0},
    {"Bit2", 2, 0, 0},
    {"Bit0", 0, 0, 0},
    {"Bit65535", 65535, 0, 0},
    {"ClrUsed20", 8, 20, 20},
    {"ClrUsedOn24", 24, 7, 7},
    {"ClrUsed300", 8, 300, 300},
    {"ClrUsedMax", 1, 0xFFFFFFFFu, 0xFFFFFFFFu},
};

class DibColorCount : public ::testing::TestWithParam<ColorCountCase> {};

// The rule needs only a header, so no CDib is built; the fields not set here stay zero.
TEST_P(DibColorCount, Rule) {
    BITMAPINFOHEADER h{};
    h.biBitCount = GetParam().bitCount;
    h.biClrUsed = GetParam().clrUsed;
    EXPECT_EQ(CDib::ColorCount(h), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Headers, DibColorCount, ::testing::ValuesIn(kColorCountCases), RowName());

} // namespace
} // namespace tq::test
