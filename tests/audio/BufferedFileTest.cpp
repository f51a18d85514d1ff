// The file under libsndfile's virtual I/O: whatever reads and seeks come, in whatever sizes, each
// read gives exactly the file's bytes from the position on (fewer at its end), and the position
// moves by what was read. A scripted walk through a file of 600,000 random bytes: a header's
// small reads, a sound's reads of 8 KiB front to back (which the buffer reads ahead of, further
// and further), reads across the end of what was read ahead, seeks back and past the end, and
// reads larger than any read-ahead.
#include "audio/BufferedFile.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace tq::audio {
namespace {

TEST(BufferedFileTest, EveryReadGivesTheFilesBytesFromItsPosition) {
    test::ScratchFolder folder;
    const std::string path = folder.File("bytes.bin").string();
    std::vector<char> bytes(600000);
    std::mt19937 random(31);
    for (char& b : bytes) {
        b = static_cast<char>(random() & 0xFF);
    }
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::unique_ptr<BufferedFile> file = BufferedFile::Open(path);
    ASSERT_NE(file, nullptr);
    const SF_VIRTUAL_IO io = BufferedFile::Callbacks();
    void* user = file.get();
    EXPECT_EQ(io.get_filelen(user), static_cast<sf_count_t>(bytes.size()));

    const auto size = static_cast<sf_count_t>(bytes.size());
    const auto readAndCheck = [&](sf_count_t count) {
        const sf_count_t at = io.tell(user);
        std::vector<char> got(static_cast<std::size_t>(count) + 1, '\0');
        const sf_count_t n = io.read(got.data(), count, user);
        const sf_count_t want = std::max<sf_count_t>(0, std::min(count, size - at));
        ASSERT_EQ(n, want) << "at " << at << " count " << count;
        for (sf_count_t i = 0; i < n; ++i) {
            ASSERT_EQ(got[static_cast<std::size_t>(i)], bytes[static_cast<std::size_t>(at + i)])
                << "byte " << at + i << " of a read of " << count << " at " << at;
        }
        EXPECT_EQ(io.tell(user), at + n);
    };
    // A header: small reads and a seek within it.
    for (const sf_count_t count : {4, 4, 4, 8, 2, 2, 16}) {
        readAndCheck(count);
    }
    EXPECT_EQ(io.seek(12, SEEK_SET, user), 12);
    readAndCheck(24);
    EXPECT_EQ(io.seek(44, SEEK_SET, user), 44);
    // The samples, front to back, in libsndfile's pieces, to the end and past it.
    while (io.tell(user) < size) {
        readAndCheck(8192);
    }
    readAndCheck(8192);
    // Back to where nothing was read ahead, odd sizes across the ends of the read-ahead.
    EXPECT_EQ(io.seek(-300001, SEEK_END, user), size - 300001);
    for (const sf_count_t count : {1, 4095, 4097, 3, 70000, 100, 8191, 300000}) {
        readAndCheck(count);
    }
    // Seeks: relative, past the end (reads give nothing), before the start (refused).
    const sf_count_t here = io.tell(user);
    EXPECT_EQ(io.seek(-5000, SEEK_CUR, user), here - 5000);
    readAndCheck(12345);
    EXPECT_EQ(io.seek(size + 10, SEEK_SET, user), size + 10);
    readAndCheck(100);
    EXPECT_EQ(io.seek(-1, SEEK_SET, user), -1);
    EXPECT_EQ(io.seek(0, SEEK_SET, user), 0);
    readAndCheck(size + 1000);
}

} // namespace
} // namespace tq::audio
