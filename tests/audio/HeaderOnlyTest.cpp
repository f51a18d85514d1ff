// Opening a long file reads its header, not its samples: a 1 GiB WAV file (sparse, so it takes no
// disk space) is read with the bytes the process reads counted by the kernel.
#include "audio/SampleFacts.h"

#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace tq::audio {
namespace {

// The bytes this process has read through read() and its kind so far ("rchar").
long long BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return -1;
}

TEST(SampleFacts, OneGibibyteFileIsNotRead) {
    constexpr std::int64_t kFileBytes = std::int64_t{1} << 30;
    constexpr std::uint32_t kDataBytes = (1u << 30) - 44; // after the 44-byte header
    const test::ScratchFolder folder;
    const auto file = folder.File("long.wav");

    test::WavHeader header;
    header.dataBytes = 0;
    header.dataSize = kDataBytes;
    header.riffSize = kFileBytes - 8;
    test::WriteBytes(file, test::BuildWav(header));
    ASSERT_EQ(::truncate(file.c_str(), kFileBytes), 0);

    const long long before = BytesReadSoFar();
    ASSERT_GE(before, 0) << "no /proc/self/io";
    const SampleFileResult read = ReadSampleFile(file.string());
    const long long readBytes = BytesReadSoFar() - before;

    ASSERT_TRUE(read) << read.error;
    // (2^30 - 44) / 4 bytes a frame = 268435445 frames; / 44100 = 6086.972... s.
    EXPECT_EQ(read.facts->frames, 268435445);
    EXPECT_EQ(read.facts->pcmBytes, kDataBytes);
    EXPECT_DOUBLE_EQ(read.facts->seconds, 268435445.0 / 44100.0);
    // libsndfile reads a buffer's worth around the header, nowhere near the data.
    EXPECT_LT(readBytes, 1 << 20) << readBytes << " bytes read";
}

} // namespace
} // namespace tq::audio
