// The plain platform pieces under the bitmap: memory blocks, palettes, the file search and reads.
#include "BmpFixture.h"
#include "platform/Drawing.h"
#include "platform/FileIO.h"
#include "platform/MemoryBlock.h"
#include "platform/MemoryDC.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace tq::test {
namespace {

using tq::test::PrintTo; // found by argument lookup for this file's table rows

// Each refused size must come back as null, so a caller can treat a bad length and an exhausted
// heap alike. The limit is probed one byte above kMaxMemoryBlock.
TEST(MemoryBlock, SizesThatFail) {
    EXPECT_EQ(AllocMemoryBlock(0), nullptr);
    EXPECT_EQ(AllocMemoryBlock(kMaxMemoryBlock + 1), nullptr);
    // As a signed 32-bit number this is -4, such as a header size taken from a shorter file
    // length.
    EXPECT_EQ(AllocMemoryBlock(0xFFFFFFFCu), nullptr); // a length that wrapped below 0
}

TEST(MemoryBlock, ZeroFilled) {
    auto* block = static_cast<std::uint8_t*>(AllocMemoryBlock(4096));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(std::all_of(block, block + 4096, [](auto b) { return b == 0; }));
    FreeMemoryBlock(block);
    // Freeing null has to return quietly; the line passes by not crashing.
    FreeMemoryBlock(nullptr);
}

// The injector counts requests made while it lives. With 3, requests one and two succeed, the
// third gives null and the fourth succeeds again, so the failure does not stick.
TEST(MemoryBlock, InjectedFailureHitsOnlyTheNthRequest) {
    const MemoryBlockFailure failure(3);
    void* first = AllocMemoryBlock(8);
    void* second = AllocMemoryBlock(8);
    void* third = AllocMemoryBlock(8);
    void* fourth = AllocMemoryBlock(8);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(third, nullptr);
    EXPECT_NE(fourth, nullptr);
    // The third pointer is null and is left out; the other three are real blocks that must be
    // released.
    for (void* p : {first, second, fourth}) {
        FreeMemoryBlock(p);
    }
}

TEST(MemoryBlock, InjectorEndsWithItsScope) {
    {
        // Armed for the second request, but only one is made in this scope. If the count outlived
        // the block, the request after it would be the second and return null.
        const MemoryBlockFailure failure(2);
        FreeMemoryBlock(AllocMemoryBlock(8));
    }
    void* block = AllocMemoryBlock(8);
    EXPECT_NE(block, nullptr);
    FreeMemoryBlock(block);
}

// The rows sit on both sides of each limit: 0 and 1 entries at the bottom, 256 and 257 at the top.
struct PaletteCountCase {
    const char* name;
    std::uint16_t entries;
    bool made;
};

const PaletteCountCase kPaletteCountCases[] = {
    {"None", 0, false},
    {"One", 1, true},
    {"Full", 256, true},
    {"TooMany", 257, false},
};

class PaletteCount : public ::testing::TestWithParam<PaletteCountCase> {};

TEST_P(PaletteCount, CreatePalette) {
    LOGPALETTE log{};
    log.palVersion = 0x300;
    log.palNumEntries = GetParam().entries;
    log.palPalEntry[0] = PALETTEENTRY{1, 2, 3, 0};
    HPALETTE palette = CreatePalette(log);
    EXPECT_EQ(palette != nullptr, GetParam().made);
    // A refused count yields null, so the contents are checked only for the rows with 1 and 256
    // entries.
    if (palette != nullptr) {
        EXPECT_EQ(palette->size(), GetParam().entries);
        EXPECT_EQ(palette->entry(0).peBlue, 3);
        // Index 256 is past the end even of a full palette, whose last index is 255. Such an index
        // must read as a zero entry.
        EXPECT_EQ(palette->entry(256).peRed, 0);
        EXPECT_TRUE(DeleteObject(palette));
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, PaletteCount, ::testing::ValuesIn(kPaletteCountCases), RowName());

TEST(Palette, DeleteNullFails) {
    EXPECT_FALSE(DeleteObject(nullptr));
}

TEST(MemoryDC, SelectPaletteReturnsThePrevious) {
    LOGPALETTE log{};
    log.palNumEntries = 256;
    HPALETTE palette = CreatePalette(log);
    MemoryDC dc(2, 2, 0xFF000000u);
    // Nothing has been selected into the new device context yet, so the previous palette is null.
    EXPECT_EQ(dc.SelectPalette(palette, false), nullptr);
    EXPECT_EQ(dc.RealizePalette(), 0u);
    // Selecting null hands the palette back and leaves none selected, so it can be deleted while
    // the context still exists.
    EXPECT_EQ(dc.SelectPalette(nullptr, false), palette);
    EXPECT_EQ(dc.selectedPalette(), nullptr);
    DeleteObject(palette);
    // Valid x values are 0 and 1. The buffer was filled with 0xFF000000, so a 0 here cannot be a
    // pixel read from it.
    EXPECT_EQ(dc.pixel(2, 0), 0u) << "outside the buffer";
}

// The places hold the program folder, whether the data folder list is set, and its text. The
// expected list is compared in order, since earlier candidates take precedence.
struct CandidateCase {
    const char* name;
    const char* fileName;
    FileSearchPlaces places;
    std::vector<std::string> expected;
};

// A bare name is looked for where the program was installed and in the desktop's data folders,
// never in the current folder or on $PATH.
const CandidateCase kCandidateCases[] = {
    {"NameWithFolder", "pics/a.bmp", {"/opt/tq/bin", true, "/x"}, {"pics/a.bmp"}},
    {"AbsoluteName", "/tmp/a.bmp", {"/opt/tq/bin", true, "/x"}, {"/tmp/a.bmp"}},
    {"EmptyName", "", {"/opt/tq/bin", true, "/x"}, {}},
    {"BareName",
     "a.bmp",
     {"/opt/tq/bin", true, "/data/one:relative/skipped::/data/two/"},
     {"/opt/tq/bin/a.bmp", "/opt/tq/share/tq/a.bmp", "/data/one/tq/a.bmp", "/data/two/tq/a.bmp"}},
    {"XdgUnset",
     "a.bmp",
     {"/opt/tq/bin", false, ""},
     {"/opt/tq/bin/a.bmp", "/opt/tq/share/tq/a.bmp", "/usr/local/share/tq/a.bmp",
      "/usr/share/tq/a.bmp"}},
    {"XdgEmpty", "a.bmp", {"", true, ""}, {"/usr/local/share/tq/a.bmp", "/usr/share/tq/a.bmp"}},
    // A data folder list of "." names the current folder: not an absolute folder, not taken.
    {"XdgCurrentFolder", "a.bmp", {"", true, ".:./data"}, {}},
};

class FileSearch : public ::testing::TestWithParam<CandidateCase> {};

// In the BareName row the program folder comes first, then its sibling share/tq, then each
// absolute data folder with tq added. The relative and empty entries drop out, and the trailing
// slash of "/data/two/" is not doubled. An unset or empty list falls back to the two /usr folders,
// but a list holding only relative entries gives no candidates.
TEST_P(FileSearch, Candidates) {
    EXPECT_EQ(FileCandidates(GetParam().fileName, GetParam().places), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names, FileSearch, ::testing::ValuesIn(kCandidateCases), RowName());

TEST(FileSearch, ProgramFolderIsTheTestExecutables) {
    const FileSearchPlaces places = CurrentSearchPlaces();
    char buffer[4096] = {};
    // readlink writes no terminator; the string below is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    ASSERT_GT(n, 0);
    const std::string exe(buffer, static_cast<std::size_t>(n));
    EXPECT_EQ(places.programFolder, exe.substr(0, exe.rfind('/')));
}

// A bare name is found through the data folders; one planted in the current folder or in a $PATH
// folder is never opened, whether or not an installed one exists.
TEST(InputFile, BareNameFromTheDataFoldersNeverTheCurrentFolderOrPath) {
    const ScratchFolder folder;
    std::filesystem::create_directories(folder.path() / "data" / "tq");
    std::filesystem::create_directories(folder.path() / "cwd");
    std::filesystem::create_directories(folder.path() / "bin");
    // The process id keeps the name from matching a file that already lies in a searched folder.
    const std::string name = "tq-search-" + std::to_string(getpid()) + ".bin";
    folder.Write("cwd/" + name, Bytes{'c'});
    folder.Write("bin/" + name, Bytes{'p'});
    const char* savedPath = std::getenv("PATH");
    // The text is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer serves only to tell unset from set.
    const std::string savedPathText = savedPath != nullptr ? savedPath : "";
    const char* savedData = std::getenv("XDG_DATA_DIRS");
    const std::string savedDataText = savedData != nullptr ? savedData : "";
    ASSERT_EQ(setenv("XDG_DATA_DIRS", (folder.path() / "data").c_str(), 1), 0);
    ASSERT_EQ(setenv("PATH", (folder.path() / "bin").c_str(), 1), 0);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path() / "cwd");

    InputFile file;
    // No data folder holds the name yet, so a success could only come from a planted copy.
    EXPECT_FALSE(file.Open(name.c_str())) << "a planted file was opened";

    folder.Write("data/tq/" + name, Bytes{'x'});
    std::uint8_t byte = 0;
    ASSERT_TRUE(file.Open(name.c_str()));
    EXPECT_EQ(file.Read({&byte, 1}), 1u);
    EXPECT_EQ(byte, 'x');
    // The caller may still name a file in the current folder itself.
    ASSERT_TRUE(file.Open(("./" + name).c_str()));
    EXPECT_EQ(file.Read({&byte, 1}), 1u);
    // The object was still open on the data folder's copy; reading 'c' shows that the second Open
    // switched files.
    EXPECT_EQ(byte, 'c');

    // The working folder and environment belong to the whole process, so later tests would inherit
    // them.
    std::filesystem::current_path(previous);
    ASSERT_EQ(setenv("PATH", savedPathText.c_str(), 1), 0);
    if (savedData != nullptr) {
        ASSERT_EQ(setenv("XDG_DATA_DIRS", savedDataText.c_str(), 1), 0);
    } else {
        ASSERT_EQ(unsetenv("XDG_DATA_DIRS"), 0);
    }
}

TEST(InputFile, ReadSeekAndEnd) {
    const ScratchFolder folder;
    const std::string path = folder.Write("f.bin", Bytes{1, 2, 3, 4, 5});
    InputFile file;
    ASSERT_TRUE(file.Open(path.c_str()));
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(file.Seek(3), 3);
    // From offset 3 of 5 bytes only 4 and 5 remain, so a request for 8 returns 2.
    EXPECT_EQ(file.Read(buffer), 2u) << "fewer at the end of the file";
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(file.Seek(0), 0);
    EXPECT_EQ(file.Read({buffer, 2}), 2u);
    EXPECT_EQ(buffer[1], 2);
    // The 64-bit operand keeps the sum at 4294967395; in 32 bits it would wrap to 99. Seeking past
    // the end succeeds, and only the next read shows that nothing is there.
    EXPECT_EQ(file.Seek(0xFFFFFFFFu + std::uint64_t{100}), 0xFFFFFFFFll + 100);
    EXPECT_EQ(file.Read(buffer), 0u) << "past the end";
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Read(buffer), 0u);
    // A closed file reads 0 bytes, just as at the end, but Seek tells the two apart by returning
    // -1.
    EXPECT_EQ(file.Seek(0), -1);
}

TEST(InputFile, WhatCannotBeOpened) {
    const ScratchFolder folder;
    InputFile file;
    EXPECT_FALSE(file.Open(nullptr));
    EXPECT_FALSE(file.Open(""));
    EXPECT_FALSE(file.Open((folder.path() / "absent").c_str()));
    EXPECT_FALSE(file.Open(folder.path().c_str())) << "a folder";
    EXPECT_FALSE(file.Open("/dev/null")) << "a device";
    const std::string fifo = (folder.path() / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A plain blocking open for reading waits until a writer appears, so a regression here would
    // hang the test instead of failing it.
    EXPECT_FALSE(file.Open(fifo.c_str())) << "a named pipe, without waiting for a writer";
}

} // namespace
} // namespace tq::test
