// A run shared by several workers: the answers come in the order of the paths, each the one a
// single client gives for its path, with a broken file, a missing one and a hung worker costing
// only their own files; the run uses the workers it is given (never more than paths), and a
// caller that stops taking answers ends the run with no worker left. Worker counts are passed in,
// never read from this machine.
#include "worker/SharedRuns.h"

#include "SoundFixtures.h"
#include "WorkerTesting.h"
#include "support/NoProcessLeft.h"
#include "testsound/SoundFile.h"
#include "testsound/TempoFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace tq::worker {
namespace {

using namespace std::chrono_literals;

// The lines a fake worker wrote to `file`: one a start.
int Lines(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        ++count;
    }
    return count;
}

// A worker program that notes each start in `starts`, then runs `then` ("exec ..." or a hang).
std::string CountingWorker(const test::ScratchFolder& folder, const std::string& starts,
                           const std::string& then) {
    const std::string program = folder.File("counting-worker").string();
    std::ofstream(program) << "#!/bin/sh\necho started >> '" << starts << "'\n" << then << "\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
}

class SharedRunsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two bars of drum and bass at 174 bpm: 8 beats, 8 x 60 x 44100 / 174 frames.
        m_frames = std::llround(8 * 60.0 * 44100 / 174.0);
        ASSERT_TRUE(test::WriteWavFile(
            m_loop.string(), test::MakeSound(test::Pattern::TwoStep, 174, 2, 44100, m_frames), 2,
            44100));
        // 24-bit mono at 96000 Hz: 48000 frames, 0.5 s.
        ASSERT_TRUE(test::WriteWithSox("-r 96000 -c 1 -b 24", m_other, 96000, 48000));
        test::WriteBytes(m_stuck, test::StuckHeaderWav());
    }

    // 30 paths: the loop and the other file in turn, a header that never ends at 7 and a missing
    // file at 19.
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (int i = 0; i < 30; ++i) {
            paths.push_back(i == 7    ? m_stuck.string()
                            : i == 19 ? m_missing.string()
                                      : (i % 2 == 0 ? m_loop : m_other).string());
        }
        return paths;
    }

    test::ScratchFolder m_folder;
    std::filesystem::path m_loop = m_folder.File("loop.wav");
    std::filesystem::path m_other = m_folder.File("other.wav");
    std::filesystem::path m_stuck = m_folder.File("stuck.wav");
    std::filesystem::path m_missing = m_folder.File("missing.wav");
    std::int64_t m_frames = 0;
};

// Each answer is compared with what one client gives for the same path on its own; the header
// that never ends costs its file alone (each run meets it once: it costs a processor second).
TEST_F(SharedRunsTest, AnswersComeInOrderAsOneClientGivesThem) {
    const std::vector<std::string> paths = Paths();
    SoundFileClient alone(TestOptions());
    const SampleAnalysis loop = alone.Analyse(m_loop.string());
    const SampleAnalysis other = alone.Analyse(m_other.string());
    const SampleAnalysis missing = alone.Analyse(m_missing.string());
    ASSERT_TRUE(loop.tempo && loop.tempo->tempo);
    ASSERT_TRUE(other.read);
    ASSERT_FALSE(missing.read);
    SampleAnalysis stuck;
    stuck.read.error = m_stuck.string() + ": reading its header did not end within 1 second of "
                                          "processor time; the file is likely broken";
    const auto expected = [&](std::size_t index) -> const SampleAnalysis& {
        return index == 7 ? stuck : index == 19 ? missing : index % 2 == 0 ? loop : other;
    };

    // Three workers for the analyses: more than this machine may have processors.
    std::vector<std::size_t> order;
    AnalyseEachShared(paths, {}, TestOptions(), 3, [&](std::size_t index, SampleAnalysis got) {
        order.push_back(index);
        const SampleAnalysis& want = expected(index);
        EXPECT_EQ(got.read.error, want.read.error) << index;
        ASSERT_EQ(got.read.facts.has_value(), want.read.facts.has_value()) << index;
        if (want.read.facts) {
            EXPECT_EQ(got.read.facts->frames, want.read.facts->frames) << index;
        }
        ASSERT_EQ(got.tempo.has_value(), want.tempo.has_value()) << index;
        if (want.tempo) {
            EXPECT_EQ(got.tempo->tempo, want.tempo->tempo) << index;
            EXPECT_EQ(got.tempo->beats, want.tempo->beats) << index;
        }
    });
    std::vector<std::size_t> all(paths.size());
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(order, all);

    // Two for the headers.
    std::vector<std::string> headers;
    ReadEachShared(paths, TestOptions(), 2, [&](std::size_t index, audio::SampleFileResult read) {
        EXPECT_EQ(index, headers.size());
        headers.push_back(read ? std::to_string(read.facts->frames) : read.error);
    });
    ASSERT_EQ(headers.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const SampleAnalysis& want = expected(i);
        EXPECT_EQ(headers[i], want.read ? std::to_string(want.read.facts->frames) : want.read.error)
            << i;
    }
}

// The workers a run starts: as many as it is given, never more than there are paths.
TEST_F(SharedRunsTest, StartsTheWorkersItIsGiven) {
    struct Row {
        std::size_t workers;
        std::size_t paths;
        int starts;
    };
    for (const Row row : {Row{1, 12, 1}, Row{2, 12, 2}, Row{3, 12, 3}, Row{4, 2, 2}}) {
        SCOPED_TRACE(std::to_string(row.workers) + " workers, " + std::to_string(row.paths) +
                     " paths");
        test::ScratchFolder folder;
        const std::string starts = folder.File("starts").string();
        WorkerOptions options = TestOptions();
        options.program =
            CountingWorker(folder, starts, std::string("exec '") + TQ_TEST_WORKER + "' \"$@\"");
        const std::vector<std::string> paths(row.paths, m_loop.string());
        std::size_t answered = 0;
        AnalyseEachShared(paths, {}, options, row.workers, [&](std::size_t, SampleAnalysis got) {
            EXPECT_TRUE(got.tempo && got.tempo->loop);
            ++answered;
        });
        EXPECT_EQ(answered, row.paths);
        EXPECT_EQ(Lines(starts), row.starts);
    }
}

// Workers that never answer: each file costs the wall-clock bound once, in whichever worker took
// it, and the run still answers every file in order.
TEST_F(SharedRunsTest, HungWorkersCostEachFileTheWallBoundOnce) {
    test::ScratchFolder folder;
    const std::string starts = folder.File("starts").string();
    WorkerOptions options = TestOptions();
    options.program = CountingWorker(folder, starts, "exec sleep 60");
    options.wallLimit = 300ms;
    const std::vector<std::string> paths{"/a.wav", "/b.wav", "/c.wav", "/d.wav", "/e.wav"};
    std::vector<std::string> errors;
    AnalyseEachShared(paths, {}, options, 2, [&errors](std::size_t, SampleAnalysis got) {
        errors.push_back(got.read.error);
    });
    ASSERT_EQ(errors.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(errors[i], paths[i] + ": its header could not be read in time (no answer "
                                        "within 300 ms; the disk may be slow or not answering)");
    }
    EXPECT_EQ(Lines(starts), static_cast<int>(paths.size())) << "one worker a file";
}

// A caller that stops in the middle (its output failed, say) ends the run: the exception comes
// through, and the threads and their workers are gone.
TEST_F(SharedRunsTest, CallerThatStopsEndsTheRun) {
    const std::vector<std::string> paths(40, m_loop.string());
    std::size_t answered = 0;
    EXPECT_THROW(AnalyseEachShared(paths, {}, TestOptions(), 2,
                                   [&answered](std::size_t index, SampleAnalysis) {
                                       ++answered;
                                       if (index == 5) {
                                           throw std::runtime_error("output gone");
                                       }
                                   }),
                 std::runtime_error);
    EXPECT_EQ(answered, 6u);
    EXPECT_TRUE(test::ChildrenAfter(2s).empty()) << "a worker outlived the run";
}

// One worker below the count a run shares from, or for a single path; else one a processor, at
// most kMostWorkers, and never more than the paths.
TEST(WorkersFor, SharesFromTheCountUpToTheProcessors) {
    const std::size_t processors = Processors();
    ASSERT_GE(processors, 1u);
    struct Row {
        std::size_t files;
        std::size_t shareFrom;
        std::size_t expected;
    };
    const Row rows[] = {
        {0, 4, 1},
        {1, 0, 1},
        {3, 4, 1},
        {4, 4, std::min<std::size_t>({processors, kMostWorkers, 4})},
        {255, 256, 1},
        {1000, 4, std::min(processors, kMostWorkers)},
        {2, 2, std::min<std::size_t>(processors, 2)},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(WorkersFor(row.files, row.shareFrom), row.expected)
            << row.files << " files, sharing from " << row.shareFrom;
    }
}

} // namespace
} // namespace tq::worker
