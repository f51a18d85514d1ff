// The tempo analysis in the worker: the header's answer comes first, then the tempo; the analysis
// may use more processor time the longer the sound; an analysis cut short (its time, a crash, the
// clock) gives the length rule's tempo with a note, and a header that never ends costs its file as
// it does for a plain read. The loops are made at a known tempo (testsound/).
#include "worker/SoundFileClient.h"
#include "worker/WorkerWire.h"

#include "SoundFixtures.h"
#include "WorkerTesting.h"
#include "testsound/SoundFile.h"
#include "testsound/TempoFixtures.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <poll.h>

namespace tq::worker {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kRate = 44100;

bool WaitReadable(int fd) {
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, 20000) == 1;
}

// Header seconds plus one per minute of sound started, at most ten minutes' worth.
TEST(AnalysisCpuSeconds, GrowsWithTheSoundUpToTenMinutes) {
    struct Row {
        int cpu;
        double seconds;
        int expected;
    };
    const Row rows[] = {
        {2, 0.0, 2},    {2, 0.5, 3},
        {2, 60.0, 3},   {2, 60.5, 4},
        {2, 599.0, 12}, {2, 3600.0, 12},
        {1, 180.0, 4},  {2, std::numeric_limits<double>::infinity(), 12},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(AnalysisCpuSeconds(row.cpu, row.seconds), row.expected)
            << row.cpu << " s, " << row.seconds << " s of sound";
    }
}

class WorkerAnalysisTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two bars of drum and bass at 174 bpm: 8 beats, 8 x 60 / 174 s.
        m_frames = std::llround(8 * 60.0 * kRate / 174.0);
        ASSERT_TRUE(test::WriteWavFile(
            m_loop.string(), test::MakeSound(test::Pattern::TwoStep, 174, 2, kRate, m_frames), 2,
            kRate));
        test::WriteBytes(m_stuck, test::StuckHeaderWav());
    }

    void ExpectLoop(const SampleAnalysis& analysis) const {
        ASSERT_TRUE(analysis.read) << analysis.read.error;
        EXPECT_EQ(analysis.read.facts->frames, m_frames);
        ASSERT_TRUE(analysis.tempo.has_value());
        const double seconds = static_cast<double>(m_frames) / kRate;
        ASSERT_TRUE(analysis.tempo->tempo.has_value());
        EXPECT_DOUBLE_EQ(*analysis.tempo->tempo, 60.0 * 8 / seconds);
        EXPECT_EQ(analysis.tempo->beats, 8.0);
        EXPECT_TRUE(analysis.tempo->loop);
        EXPECT_EQ(analysis.tempo->source, tempo::TempoSource::Length);
        EXPECT_EQ(analysis.note, "");
    }

    test::ScratchFolder m_folder;
    std::filesystem::path m_loop = m_folder.File("loop.wav");
    std::filesystem::path m_stuck = m_folder.File("stuck.wav");
    std::int64_t m_frames = 0;
};

TEST_F(WorkerAnalysisTest, AnalysisGivesTheHeaderAndTheTempo) {
    SoundFileClient reader(TestOptions());
    ExpectLoop(reader.Analyse(m_loop.string()));

    const int fd = reader.BeginAnalysis(m_loop.string());
    ASSERT_GE(fd, 3);
    std::optional<SampleAnalysis> analysis;
    while (!(analysis = reader.PollAnalysis())) {
        ASSERT_TRUE(WaitReadable(fd));
    }
    ExpectLoop(*analysis);

    // A plain read still gives the header alone.
    const audio::SampleFileResult read = reader.Read(m_loop.string());
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.facts->frames, m_frames);
}

TEST_F(WorkerAnalysisTest, StuckHeaderCostsOnlyItsFile) {
    SoundFileClient reader(TestOptions());
    const std::vector<std::string> paths{m_loop.string(), m_stuck.string(), m_loop.string()};
    std::vector<SampleAnalysis> got(paths.size());
    reader.AnalyseEach(paths, [&got](std::size_t index, SampleAnalysis analysis) {
        got[index] = std::move(analysis);
    });
    ExpectLoop(got[0]);
    EXPECT_FALSE(got[1].read);
    EXPECT_EQ(got[1].read.error, m_stuck.string() + ": reading its header did not end within 1 "
                                                    "second of processor time; the file is "
                                                    "likely broken");
    EXPECT_FALSE(got[1].tempo.has_value());
    ExpectLoop(got[2]);
}

// The sound libsndfile decodes from a file, in frames, counted here by decoding it in this
// process: what the worker may report as having decoded.
std::int64_t FramesDecoded(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        return -1;
    }
    std::vector<float> block(4096 * static_cast<std::size_t>(info.channels));
    std::int64_t frames = 0;
    sf_count_t got = 0;
    while ((got = sf_readf_float(file, block.data(), 4096)) > 0) {
        frames += got;
    }
    sf_close(file);
    return frames;
}

// A FLAC file cut short, as a download that broke off leaves it: its header gives the whole
// length, and decoding ends early. The answer says so, with the seconds that decoded; the tempo
// is the music's over that part, never a loop's over a length that is not there. A part that
// shows no beat gives no tempo at all.
TEST_F(WorkerAnalysisTest, DamagedFileGivesTheMusicOfWhatDecoded) {
    // Eight bars of house at 126 bpm, as FLAC, cut to 40 % of its bytes.
    const std::int64_t frames = std::llround(32 * 60.0 * kRate / 126.0);
    const std::string wav = m_folder.File("long.wav").string();
    ASSERT_TRUE(test::WriteWavFile(
        wav, test::MakeSound(test::Pattern::FourFloor, 126, 2, kRate, frames), 2, kRate));
    const std::string whole = m_folder.File("whole.flac").string();
    const std::string silent = m_folder.File("sine.flac").string();
    ASSERT_EQ(std::system(("sox '" + wav + "' '" + whole + "'").c_str()), 0);
    ASSERT_TRUE(test::WriteWithSox("-r 44100 -c 1 -b 16", silent, kRate, 8 * kRate));
    for (const std::string& file : {whole, silent}) {
        std::vector<std::byte> bytes = test::ReadBytes(file);
        bytes.resize(bytes.size() * 2 / 5);
        test::WriteBytes(file + ".cut", bytes);
    }
    const std::string cut = whole + ".cut";
    const std::int64_t decoded = FramesDecoded(cut);
    ASSERT_GT(decoded, 0);
    ASSERT_LT(decoded, frames);

    SoundFileClient reader(TestOptions());
    const SampleAnalysis analysis = reader.Analyse(cut);
    ASSERT_TRUE(analysis.read) << analysis.read.error;
    EXPECT_EQ(analysis.read.facts->frames, frames) << "the header's length";
    ASSERT_TRUE(analysis.decodedSeconds.has_value());
    EXPECT_DOUBLE_EQ(*analysis.decodedSeconds, static_cast<double>(decoded) / kRate);
    ASSERT_TRUE(analysis.tempo && analysis.tempo->tempo && analysis.tempo->tempoMusic);
    EXPECT_FALSE(analysis.tempo->loop);
    EXPECT_EQ(analysis.tempo->source, tempo::TempoSource::Music);
    EXPECT_EQ(*analysis.tempo->tempo, *analysis.tempo->tempoMusic);
    EXPECT_NEAR(*analysis.tempo->tempo, 126.0, 126.0 * 0.02);
    // The beats the part spans at that tempo.
    EXPECT_DOUBLE_EQ(*analysis.tempo->beats,
                     *analysis.decodedSeconds * *analysis.tempo->tempo / 60);
    EXPECT_TRUE(analysis.note.starts_with(cut + ": it is damaged or cut short: only "))
        << analysis.note;

    const SampleAnalysis sine = reader.Analyse(silent + ".cut");
    ASSERT_TRUE(sine.read) << sine.read.error;
    EXPECT_TRUE(sine.decodedSeconds.has_value());
    ASSERT_TRUE(sine.tempo.has_value());
    EXPECT_FALSE(sine.tempo->tempo.has_value()) << "no tempo from a length that is not there";
    EXPECT_FALSE(sine.tempo->loop);
    EXPECT_TRUE(sine.note.ends_with("could be decoded, and that part shows no beat")) << sine.note;

    // The whole file decodes to its end: nothing damaged.
    const SampleAnalysis intact = reader.Analyse(whole);
    EXPECT_FALSE(intact.decodedSeconds.has_value());
    EXPECT_EQ(intact.note, "");
}

// A long sound keeps the worker busy after its header's answer: the analysis is then ended from
// outside as its CPU limit or a crash would end it, or given up as the window's clock does.
struct CutShortRow {
    const char* name;
    int signal; // 0: given up by the clock
    const char* why;
};

class AnalysisCutShortTest : public ::testing::TestWithParam<CutShortRow> {};

TEST_P(AnalysisCutShortTest, GivesTheLengthRulesTempoWithANote) {
    test::ScratchFolder folder;
    const std::string path = folder.File("song.wav").string();
    // Three minutes of noise at 8000 Hz: its analysis takes a while, its header a moment.
    constexpr std::int32_t kLongRate = 8000;
    constexpr std::int64_t kLongFrames = 180 * kLongRate;
    ASSERT_TRUE(test::WriteWavFile(
        path, test::MakeSound(test::Pattern::Noise, 120, 1, kLongRate, kLongFrames), 1, kLongRate));

    SoundFileClient reader(TestOptions());
    ASSERT_TRUE(reader.Prepare()); // the worker has said it started: what comes next is the header
    const int fd = reader.BeginAnalysis(path);
    ASSERT_GE(fd, 3);
    ASSERT_TRUE(WaitReadable(fd));
    ASSERT_FALSE(reader.PollAnalysis().has_value()) << "the header is in, the analysis goes on";
    const pid_t worker = reader.Worker();
    std::optional<SampleAnalysis> analysis;
    if (GetParam().signal != 0) {
        ::kill(worker, GetParam().signal);
        while (!(analysis = reader.PollAnalysis())) {
            ASSERT_TRUE(WaitReadable(fd));
        }
    } else {
        analysis = reader.GiveUpAnalysis();
    }
    ASSERT_TRUE(analysis->read) << analysis->read.error;
    EXPECT_EQ(analysis->read.facts->frames, kLongFrames);
    // 180 s: 64 bars of four beats give 240 x 64 / 180 = 85.33 bpm, in [80, 160).
    ASSERT_TRUE(analysis->tempo.has_value());
    ASSERT_TRUE(analysis->tempo->tempo.has_value());
    EXPECT_DOUBLE_EQ(*analysis->tempo->tempo, 240.0 * 64 / 180);
    EXPECT_EQ(analysis->tempo->bars, 64.0);
    EXPECT_EQ(analysis->note,
              path + ": " + GetParam().why + "; the tempo is from its length alone");
    EXPECT_FALSE(reader.Busy());
}

INSTANTIATE_TEST_SUITE_P(
    WorkerAnalysis, AnalysisCutShortTest,
    ::testing::Values(
        // 1 s for the header, and 3 more for three minutes of sound.
        CutShortRow{"CpuLimit", SIGXCPU,
                    "analysing its samples did not end within 4 seconds of processor time"},
        // A crash as an abort: a fault signal sent from outside would be taken for a memory
        // fault by the sanitizer build's handler and reported as one.
        CutShortRow{"Crash", SIGABRT, "analysing its samples stopped the analyser"},
        CutShortRow{"Clock", 0, "its samples were not analysed in time (no answer within 30 s)"}),
    [](const ::testing::TestParamInfo<CutShortRow>& row) { return row.param.name; });

} // namespace
} // namespace tq::worker
