// File types sox does not write (RF64, CAF, WAV with a broadcast extension chunk), written here
// through libsndfile's own writer: each is read with the facts it was written with.
#include "audio/SampleFacts.h"

#include "SoundFixtures.h"
#include "support/RowName.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tq::audio {
namespace {

struct WrittenRow {
    const char* name;
    int format;
    bool broadcast; // with a "bext" chunk
    const char* container;
    const char* encoding;
    std::int32_t bits;
};

class WrittenFile : public ::testing::TestWithParam<WrittenRow> {};

TEST_P(WrittenFile, IsRead) {
    const WrittenRow& row = GetParam();
    const test::ScratchFolder folder;
    const std::string file = folder.File(row.name).string();
    constexpr std::int64_t kFrames = 24000;
    {
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = 2;
        info.format = row.format;
        SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
        ASSERT_NE(out, nullptr) << sf_strerror(nullptr);
        if (row.broadcast) {
            SF_BROADCAST_INFO bext{};
            std::strncpy(bext.description, "Loop", sizeof bext.description);
            ASSERT_EQ(sf_command(out, SFC_SET_BROADCAST_INFO, &bext, sizeof bext), SF_TRUE);
        }
        const std::vector<short> silence(kFrames * 2);
        EXPECT_EQ(sf_writef_short(out, silence.data(), kFrames), kFrames);
        sf_close(out);
    }
    if (row.broadcast) {
        const std::vector<std::byte> bytes = test::ReadBytes(file);
        const std::vector<std::byte> bext = test::Bytes("bext");
        EXPECT_NE(std::search(bytes.begin(), bytes.end(), bext.begin(), bext.end()), bytes.end());
    }

    const SampleFileResult read = ReadSampleFile(file);
    ASSERT_TRUE(read) << read.error;
    EXPECT_TRUE(read.facts->container.starts_with(row.container)) << read.facts->container;
    EXPECT_EQ(read.facts->encoding, row.encoding);
    EXPECT_EQ(read.facts->channels, 2);
    EXPECT_EQ(read.facts->rate, 48000);
    EXPECT_EQ(read.facts->bits, row.bits);
    EXPECT_EQ(read.facts->frames, kFrames);
    EXPECT_DOUBLE_EQ(read.facts->seconds, 0.5); // 24000 / 48000
    EXPECT_EQ(read.facts->pcmBytes, kFrames * 2 * row.bits / 8);
}

INSTANTIATE_TEST_SUITE_P(SampleFacts, WrittenFile,
                         ::testing::Values(WrittenRow{"Rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_24,
                                                      false, "RF64", "Signed 24 bit PCM", 24},
                                           WrittenRow{"Caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16,
                                                      false, "CAF", "Signed 16 bit PCM", 16},
                                           WrittenRow{"Broadcast", SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                                                      true, "WAV", "Signed 16 bit PCM", 16},
                                           WrittenRow{"Extensible",
                                                      SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, false,
                                                      "WAVEX", "32 bit float", 32}),
                         test::RowName{});

} // namespace
} // namespace tq::audio
