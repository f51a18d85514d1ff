// Files that are no sound files, or whose headers lie: each gives an error value naming the
// file and the reason, from a path and from memory alike, and nothing crashes.
#include "audio/SampleFacts.h"

#include "SoundFixtures.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tq::audio {
namespace {

using test::BuildWav;
using test::ScratchFolder;
using test::WavHeader;

WavHeader Header() {
    return WavHeader{};
}

std::vector<std::byte> Truncated() {
    std::vector<std::byte> wav = BuildWav(Header());
    wav.resize(30); // inside the format chunk
    return wav;
}

struct BrokenRow {
    const char* name;
    std::vector<std::byte> bytes;
    const char* reason; // a part of the error text after "<file>: "
};

std::vector<BrokenRow> BrokenRows() {
    WavHeader dataTooLong = Header();
    dataTooLong.dataSize = 1000000; // 400 bytes follow
    WavHeader riffTooLong = Header();
    riffTooLong.riffSize = 1000000; // the file has 444 bytes
    WavHeader noFrames = Header();
    noFrames.dataBytes = 0;
    WavHeader noChannels = Header();
    noChannels.channels = 0;
    WavHeader thousandChannels = Header();
    thousandChannels.channels = 1000;
    thousandChannels.dataBytes = 20000; // ten frames of 2000 bytes
    WavHeader rateZero = Header();
    rateZero.rate = 0;
    WavHeader rateTwoToThe31 = Header();
    rateTwoToThe31.rate = std::uint32_t{1} << 31;
    // Cut short: the header declares 800 bytes of samples and 400 follow, or its 64-bit sizes
    // run past the file.
    test::AuHeader auCut;
    auCut.dataSize = 800;
    test::Rf64Header rf64Cut;
    rf64Cut.dataBytes = 400;
    rf64Cut.dataSize = 800;
    rf64Cut.riffSize = 4 + 36 + 24 + 8 + 800; // "WAVE", ds64, fmt, data: as before the cut
    test::Rf64Header rf64SixGiB; // its RIFF size that of the file; only the data size lies
    rf64SixGiB.dataSize = std::int64_t{6} << 30;
    return {
        {"TruncatedHeader", Truncated(), "No 'data' chunk"},
        {"DataLargerThanFile", BuildWav(dataTooLong), "data : 1000000 (should be 400)"},
        {"RiffSizeLies", BuildWav(riffTooLong), "RIFF : 1000000 (should be 436)"},
        {"ZeroFrames", BuildWav(noFrames), "it holds no samples"},
        {"ZeroChannels", BuildWav(noChannels), "Channel count is zero"},
        {"ThousandChannels", BuildWav(thousandChannels), "the header gives 1000 channels"},
        {"RateZero", BuildWav(rateZero), "sample rate of 0 Hz"},
        {"RateTwoToThe31", BuildWav(rateTwoToThe31), "sample rate of 2147483648 Hz"},
        {"AuDataLargerThanFile", test::BuildAu(auCut), "Data Size   : 800 (should be 400)"},
        {"Rf64CutInHalf", test::BuildRf64(rf64Cut), "Riff size : 872 (should be 472)"},
        {"Rf64DeclaresSixGiB", test::BuildRf64(rf64SixGiB), "Frames    : 1610612736"},
        {"Empty", {}, "Format not recognised"},
        {"Text", test::Bytes("120 bpm, four bars, a loop in A minor\n"), "Format not recognised"},
    };
}

class BrokenFile : public ::testing::TestWithParam<BrokenRow> {};

void ExpectRefused(const SampleFileResult& read, const std::string& name, const char* reason) {
    EXPECT_FALSE(read);
    EXPECT_FALSE(read.facts.has_value());
    EXPECT_TRUE(read.error.starts_with(name + ": ")) << read.error;
    EXPECT_NE(read.error.find(reason), std::string::npos) << read.error;
}

TEST_P(BrokenFile, GivesAnErrorValue) {
    const BrokenRow& row = GetParam();
    const ScratchFolder folder;
    const auto file = folder.File(std::string(row.name) + ".wav");
    test::WriteBytes(file, row.bytes);
    ExpectRefused(ReadSampleFile(file.string()), file.string(), row.reason);
    ExpectRefused(ReadSampleMemory(row.bytes, row.name), row.name, row.reason);
}

INSTANTIATE_TEST_SUITE_P(SampleFacts, BrokenFile, ::testing::ValuesIn(BrokenRows()),
                         test::RowName{});

// The header the broken rows start from is itself sound: each row breaks one thing.
TEST(SampleFacts, UnbrokenHeaderIsRead) {
    const SampleFileResult read = ReadSampleMemory(BuildWav(Header()), "plain");
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.facts->frames, 100); // 400 bytes / (2 channels x 2 bytes)
    EXPECT_EQ(read.facts->channels, 2);
    EXPECT_EQ(read.facts->rate, 44100);
}

// The AU and RF64 files the cut rows start from are whole, and read.
TEST(SampleFacts, UncutAuAndRf64AreRead) {
    for (const auto& [name, bytes] :
         {std::pair{"au", test::BuildAu({})}, std::pair{"rf64", test::BuildRf64({})}}) {
        SCOPED_TRACE(name);
        const SampleFileResult read = ReadSampleMemory(bytes, name);
        ASSERT_TRUE(read) << read.error;
        EXPECT_EQ(read.facts->frames, 100); // 400 bytes / (2 channels x 2 bytes)
        EXPECT_EQ(read.facts->channels, 2);
    }
}

// Trailing bytes after the last chunk (tags some programs append) are no reason to refuse.
TEST(SampleFacts, RiffSizeShortOfTrailingBytesIsRead) {
    std::vector<std::byte> wav = BuildWav(Header());
    wav.resize(wav.size() + 128);
    const SampleFileResult read = ReadSampleMemory(wav, "tagged");
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.facts->frames, 100);
}

TEST(SampleFacts, MissingFileAndFolder) {
    const ScratchFolder folder;
    const std::string missing = folder.File("missing.wav").string();
    ExpectRefused(ReadSampleFile(missing), missing, "No such file or directory");
    const std::string inner = folder.File("loops.wav").string();
    std::filesystem::create_directory(inner);
    ExpectRefused(ReadSampleFile(inner), inner, "it is a folder");
    // A pipe with no writer: opening it to read would wait for one.
    const std::string pipe = folder.File("pipe.wav").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ExpectRefused(ReadSampleFile(pipe), pipe, "it is not a regular file");
}

} // namespace
} // namespace tq::audio
