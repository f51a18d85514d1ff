// The facts of sound files that sox wrote, checked against what sox was told to write. Byte
// counts are frames x channels x bits / 8, worked out by hand in each row's comment.
#include "audio/SampleFacts.h"

#include "SoundFixtures.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tq::audio {
namespace {

using test::ScratchFolder;

struct SoxRow {
    const char* name;
    const char* file;    // sox takes the file type from its extension
    const char* options; // sox's output format options
    std::int64_t frames;
    std::int32_t rate;
    std::int32_t channels;
    const char* container; // the start of libsndfile's name for the file type
    const char* encoding;
    std::optional<std::int32_t> bits;
    std::optional<std::int64_t> pcmBytes;
    double seconds;
};

class SoxFile : public ::testing::TestWithParam<SoxRow> {};

void ExpectFacts(const SampleFileResult& read, const SoxRow& row) {
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.error, "");
    const SampleFacts& facts = *read.facts;
    EXPECT_TRUE(facts.container.starts_with(row.container)) << facts.container;
    EXPECT_EQ(facts.encoding, row.encoding);
    EXPECT_EQ(facts.channels, row.channels);
    EXPECT_EQ(facts.rate, row.rate);
    EXPECT_EQ(facts.bits, row.bits);
    EXPECT_EQ(facts.frames, row.frames);
    EXPECT_DOUBLE_EQ(facts.seconds, row.seconds);
    EXPECT_EQ(facts.pcmBytes, row.pcmBytes);
}

TEST_P(SoxFile, FactsAreWhatSoxWasTold) {
    const SoxRow& row = GetParam();
    const ScratchFolder folder;
    const auto file = folder.File(row.file);
    ASSERT_TRUE(test::WriteWithSox(row.options, file, row.rate, row.frames)) << row.options;
    ExpectFacts(ReadSampleFile(file.string()), row);
    // The same bytes from memory, as the fuzz target reads them.
    const std::vector<std::byte> bytes = test::ReadBytes(file);
    ExpectFacts(ReadSampleMemory(bytes, row.file), row);
}

INSTANTIATE_TEST_SUITE_P(
    SampleFacts, SoxFile,
    ::testing::Values(
        // 44100 x 1 x 8 / 8 = 44100 bytes; 44100 / 11025 = 4 s. sox writes 8-bit WAV unsigned.
        SoxRow{"Wav8BitMono", "w8.wav", "-r 11025 -c 1 -b 8", 44100, 11025, 1, "WAV",
               "Unsigned 8 bit PCM", 8, 44100, 4.0},
        // 176400 x 2 x 16 / 8 = 705600 bytes; 176400 / 44100 = 4 s.
        SoxRow{"Wav16BitStereo", "w16.wav", "-r 44100 -c 2 -b 16", 176400, 44100, 2, "WAV",
               "Signed 16 bit PCM", 16, 705600, 4.0},
        // 24000 x 2 x 24 / 8 = 144000 bytes; 24000 / 48000 = 0.5 s.
        SoxRow{"Wav24BitStereo", "w24.wav", "-r 48000 -c 2 -b 24", 24000, 48000, 2, "WAV",
               "Signed 24 bit PCM", 24, 144000, 0.5},
        // 9600 x 1 x 32 / 8 = 38400 bytes; 9600 / 96000 = 0.1 s.
        SoxRow{"Wav32BitMono", "w32.wav", "-r 96000 -c 1 -b 32 -e signed-integer", 9600, 96000, 1,
               "WAV", "Signed 32 bit PCM", 32, 38400, 0.1},
        // 8820 x 2 x 32 / 8 = 70560 bytes; 8820 / 88200 = 0.1 s.
        SoxRow{"WavFloatStereo", "wf.wav", "-r 88200 -c 2 -b 32 -e floating-point", 8820, 88200, 2,
               "WAV", "32 bit float", 32, 70560, 0.1},
        // 11025 x 1 x 64 / 8 = 88200 bytes; 11025 / 22050 = 0.5 s.
        SoxRow{"WavDoubleMono", "wd.wav", "-r 22050 -c 1 -b 64 -e floating-point", 11025, 22050, 1,
               "WAV", "64 bit float", 64, 88200, 0.5},
        // 22050 x 2 x 16 / 8 = 88200 bytes; 22050 / 44100 = 0.5 s.
        SoxRow{"Aiff16BitStereo", "a16.aiff", "-r 44100 -c 2 -b 16", 22050, 44100, 2, "AIFF",
               "Signed 16 bit PCM", 16, 88200, 0.5},
        // 16000 x 2 x 16 / 8 = 64000 bytes; 16000 / 32000 = 0.5 s.
        SoxRow{"Aifc16BitStereo", "a16.aifc", "-r 32000 -c 2 -b 16", 16000, 32000, 2, "AIFF",
               "Signed 16 bit PCM", 16, 64000, 0.5},
        // 48000 x 2 x 24 / 8 = 288000 bytes; 48000 / 96000 = 0.5 s.
        SoxRow{"Flac24BitStereo", "f24.flac", "-r 96000 -c 2 -b 24", 48000, 96000, 2, "FLAC",
               "Signed 24 bit PCM", 24, 288000, 0.5},
        // 16000 x 1 x 16 / 8 = 32000 bytes; 16000 / 32000 = 0.5 s.
        SoxRow{"W6416BitMono", "w16.w64", "-r 32000 -c 1 -b 16", 16000, 32000, 1, "W64",
               "Signed 16 bit PCM", 16, 32000, 0.5},
        // Lossy: no bits and no PCM length. 44100 / 44100 = 1 s.
        SoxRow{"OggVorbisStereo", "v.ogg", "-r 44100 -c 2", 44100, 44100, 2, "OGG", "Vorbis",
               std::nullopt, std::nullopt, 1.0},
        // u-law is compressed too: 8 bits on disk, no PCM sample size.
        SoxRow{"WavULawMono", "u.wav", "-r 11025 -c 1 -e u-law", 11025, 11025, 1, "WAV", "U-Law",
               std::nullopt, std::nullopt, 1.0}),
    test::RowName{});

// A LIST chunk between the format and the data (sox writes none, so one is put into its file):
// the facts are those of the file without it.
TEST(SampleFacts, ListChunkBeforeTheData) {
    const ScratchFolder folder;
    const auto plain = folder.File("plain.wav");
    ASSERT_TRUE(test::WriteWithSox("-r 44100 -c 2 -b 16", plain, 44100, 176400));
    const std::vector<std::byte> info = test::Chunk("LIST", [] {
        std::vector<std::byte> body = test::Bytes("INFO");
        const std::vector<std::byte> software = test::Chunk("ISFT", test::Bytes("sox loop"));
        body.insert(body.end(), software.begin(), software.end());
        return body;
    }());
    const auto listed = folder.File("listed.wav");
    test::WriteBytes(listed, test::InsertBeforeData(test::ReadBytes(plain), info));
    ASSERT_EQ(std::filesystem::file_size(listed), std::filesystem::file_size(plain) + info.size());

    // 176400 x 2 x 16 / 8 = 705600 bytes; 4 s.
    ExpectFacts(ReadSampleFile(listed.string()),
                SoxRow{"", "", "", 176400, 44100, 2, "WAV", "Signed 16 bit PCM", 16, 705600, 4.0});
}

// Lossy files counted as decoded PCM of a chosen size.
TEST(SampleFacts, PcmBytesAtAChosenSize) {
    SampleFacts facts;
    facts.frames = 44100;
    facts.channels = 2;
    EXPECT_EQ(PcmBytesAt(facts, 16), 176400); // 44100 x 2 x 2
    EXPECT_EQ(PcmBytesAt(facts, 24), 264600); // 44100 x 2 x 3
    facts.frames = std::int64_t{1} << 59;
    EXPECT_EQ(PcmBytesAt(facts, 4), std::int64_t{1} << 59); // 2^59 x 2 x 4 / 8
    EXPECT_EQ(PcmBytesAt(facts, 16), std::nullopt);         // 2^59 x 2 x 16 = 2^64
}

} // namespace
} // namespace tq::audio
