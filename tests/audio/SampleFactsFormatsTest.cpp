// File types sox does not write (RF64, CAF, WAV with a broadcast extension chunk), written here
// through libsndfile's own writer: each is read with the facts it was written with; and each
// container libsndfile writes, whole and then cut short.
#include "audio/SampleFacts.h"

#include "SoundFixtures.h"
#include "support/RowName.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tq::audio {
namespace {

// Two parameterised suites write short sounds through libsndfile and pass the files to
// ReadSampleFile. The first compares each fact with the table row that chose the format. The
// second reads the whole file as its own control, then halves the bytes and expects either a
// refusal with a known reason or a shorter sound. A writer handle has to be closed before its file
// is read, because closing completes the header and flushes the data.
struct WrittenRow {
    const char* name;
    int format;
    bool broadcast; // with a "bext" chunk
    // Compared as a prefix of the reported name, so the text after it may vary; the encoding has
    // to match in full.
    const char* container;
    const char* encoding;
    std::int32_t bits;
};

class WrittenFile : public ::testing::TestWithParam<WrittenRow> {};

TEST_P(WrittenFile, IsRead) {
    const WrittenRow& row = GetParam();
    const test::ScratchFolder folder;
    // The name has no extension, so the type can only come from the file's content.
    const std::string file = folder.File(row.name).string();
    constexpr std::int64_t kFrames = 24000;
    {
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = 2;
        info.format = row.format;
        SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
        // There is no handle after a failed open, and a null one asks libsndfile for the error of
        // that last open.
        ASSERT_NE(out, nullptr) << sf_strerror(nullptr);
        if (row.broadcast) {
            SF_BROADCAST_INFO bext{};
            std::strncpy(bext.description, "Loop", sizeof bext.description);
            // libsndfile takes the broadcast chunk only before the first audio data, so this has
            // to come ahead of the write.
            ASSERT_EQ(sf_command(out, SFC_SET_BROADCAST_INFO, &bext, sizeof bext), SF_TRUE);
        }
        // Samples are interleaved, two shorts to a frame, while sf_writef_short counts frames:
        // 48000 values go out as 24000. libsndfile converts them to the row's own encoding.
        const std::vector<short> silence(kFrames * 2);
        EXPECT_EQ(sf_writef_short(out, silence.data(), kFrames), kFrames);
        sf_close(out);
    }
    // Shows that the chunk really is in the file; without this the row could pass as an ordinary
    // WAV.
    if (row.broadcast) {
        const std::vector<std::byte> bytes = test::ReadBytes(file);
        const std::vector<std::byte> bext = test::Bytes("bext");
        EXPECT_NE(std::search(bytes.begin(), bytes.end(), bext.begin(), bext.end()), bytes.end());
    }

    const SampleFileResult read = ReadSampleFile(file);
    // Stops the test here on a refusal, since the lines below dereference the facts.
    ASSERT_TRUE(read) << read.error;
    EXPECT_TRUE(read.facts->container.starts_with(row.container)) << read.facts->container;
    EXPECT_EQ(read.facts->encoding, row.encoding);
    EXPECT_EQ(read.facts->channels, 2);
    EXPECT_EQ(read.facts->rate, 48000);
    EXPECT_EQ(read.facts->bits, row.bits);
    EXPECT_EQ(read.facts->frames, kFrames);
    EXPECT_DOUBLE_EQ(read.facts->seconds, 0.5); // 24000 / 48000
    // 24000 x 2 x 24 / 8 = 144000 bytes for the RF64 row, 96000 for the 16-bit rows and 192000 for
    // the float one.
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

// A file of each container libsndfile writes, whole, then cut to half its bytes as a download
// that broke off leaves it: the whole one is read with its frames, the cut one refused, as a cut
// WAV is, wherever the container declares a length of its own. NIST and IRCAM declare none: the
// cut file is what it holds, a shorter sound.
struct CutRow {
    // Also the stem of both file names and the name given to ReadSampleMemory.
    const char* name;
    int format;
    int channels;
    int rate;
    const char* reason; // a part of the refusal; null: read with the frames it holds
};

// The reasons are matched as exact substrings, runs of blanks included. The Avr and Mpc2000 rows
// quote the frame count, 22050 in stereo and 44100 in mono, so they depend on the channels here
// and on the length the test writes.
const CutRow kCutRows[] = {
    {"Wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, "(libsndfile: \"RIFF : "},
    {"Rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 2, 44100, "(libsndfile: \"Riff size : "},
    {"W64", SF_FORMAT_W64 | SF_FORMAT_PCM_16, 2, 44100, "(libsndfile: \"riff : "},
    {"Aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 44100, "(libsndfile: \"FORM : "},
    {"Au", SF_FORMAT_AU | SF_FORMAT_PCM_16, 2, 44100, "(libsndfile: \"Data Size   : "},
    {"AuFloat", SF_FORMAT_AU | SF_FORMAT_FLOAT, 1, 48000, "(libsndfile: \"Data Size   : "},
    {"Avr", SF_FORMAT_AVR | SF_FORMAT_PCM_16, 2, 44100, "(libsndfile: \"Frames      : 22050\")"},
    {"Mpc2000", SF_FORMAT_MPC2K | SF_FORMAT_PCM_16, 1, 44100,
     "(libsndfile: \"Frames       : 44100\")"},
    {"Voc", SF_FORMAT_VOC | SF_FORMAT_PCM_16, 2, 44100, "truncated"},
    {"Mat4", SF_FORMAT_MAT4 | SF_FORMAT_PCM_16, 2, 44100, "truncated"},
    {"PsionAlaw", SF_FORMAT_WVE | SF_FORMAT_ALAW, 1, 8000, "(libsndfile: \"Data length "},
    {"Caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 2, 44100, "file is malformed"},
    {"Nist", SF_FORMAT_NIST | SF_FORMAT_PCM_16, 2, 44100, nullptr},
    {"Ircam", SF_FORMAT_IRCAM | SF_FORMAT_PCM_16, 2, 44100, nullptr},
};

class CutFile : public ::testing::TestWithParam<CutRow> {};

TEST_P(CutFile, WholeIsReadCutIsRefused) {
    const CutRow& row = GetParam();
    const test::ScratchFolder folder;
    const std::string whole = folder.File(std::string(row.name) + ".whole").string();
    // 44100 samples in total whatever the channel count: 22050 frames in stereo, 44100 in mono.
    const std::int64_t frames = 44100 / row.channels;
    {
        SF_INFO info{};
        info.samplerate = row.rate;
        info.channels = row.channels;
        info.format = row.format;
        SNDFILE* out = sf_open(whole.c_str(), SFM_WRITE, &info);
        ASSERT_NE(out, nullptr) << sf_strerror(nullptr);
        std::vector<short> sine(static_cast<std::size_t>(frames * row.channels));
        for (std::size_t i = 0; i < sine.size(); ++i) {
            // One index runs over the interleaved samples, so the two channels of a stereo row
            // hold neighbouring points of one sine. The peak of 8000 fits a short.
            sine[i] = static_cast<short>(8000 * std::sin(0.06 * static_cast<double>(i)));
        }
        EXPECT_EQ(sf_writef_short(out, sine.data(), frames), frames);
        sf_close(out);
    }
    const SampleFileResult read = ReadSampleFile(whole);
    // The whole file has to be readable first, or a refusal of the cut one would prove nothing
    // about the cut.
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.facts->frames, frames);

    std::vector<std::byte> bytes = test::ReadBytes(whole);
    // The header is small beside 44100 samples, so the cut falls in the sound data and a declared
    // length stays as it was written.
    bytes.resize(bytes.size() / 2);
    const std::string cut = folder.File(std::string(row.name) + ".cut").string();
    test::WriteBytes(cut, bytes);
    const SampleFileResult cutRead = ReadSampleFile(cut);
    if (row.reason == nullptr) {
        ASSERT_TRUE(cutRead) << cutRead.error;
        // Strictly fewer frames: an equal count would mean the header was believed over the bytes
        // present.
        EXPECT_LT(cutRead.facts->frames, frames);
        return;
    }
    EXPECT_FALSE(cutRead);
    EXPECT_TRUE(cutRead.error.starts_with(cut + ": ")) << cutRead.error;
    EXPECT_NE(cutRead.error.find(row.reason), std::string::npos) << cutRead.error;
    const SampleFileResult fromMemory = ReadSampleMemory(bytes, row.name);
    // Dropping the path leaves ": " and the reason, so both ways of reading have to give the same
    // text after the name.
    EXPECT_EQ(fromMemory.error, std::string(row.name) + cutRead.error.substr(cut.size()));
}

INSTANTIATE_TEST_SUITE_P(SampleFacts, CutFile, ::testing::ValuesIn(kCutRows), test::RowName{});

} // namespace
} // namespace tq::audio
