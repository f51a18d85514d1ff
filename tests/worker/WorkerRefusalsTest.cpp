// What the worker and its client answer where the answer could lie: a worker program that cannot
// start blames no file; a file that hangs among many costs one wall-clock bound, and the answers
// before it are not held back behind it; a name that holds a NUL byte is refused wherever it
// comes in; a file with more channels than the calculators take is refused from its header,
// without an analysis.
#include "worker/ResultWire.h"
#include "worker/SoundFileClient.h"
#include "worker/WorkerServe.h"
#include "worker/WorkerWire.h"

#include "SoundFixtures.h"
#include "WorkerTesting.h"
#include "support/NoProcessLeft.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tq::worker {
namespace {

using namespace std::chrono_literals;

class WorkerRefusalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 2 s of 16-bit stereo at 44100 Hz: 88200 frames.
        ASSERT_TRUE(test::WriteWithSox("-r 44100 -c 2 -b 16", m_good, 44100, 88200));
        test::WriteBytes(m_stuck, test::StuckHeaderWav());
    }

    // A worker program: a shell script that runs `command`.
    std::string Script(const std::string& name, const std::string& command) const {
        const auto path = m_folder.File(name);
        std::ofstream(path) << "#!/bin/sh\n" << command << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    }

    test::ScratchFolder m_folder;
    std::filesystem::path m_good = m_folder.File("good.wav");
    std::filesystem::path m_stuck = m_folder.File("stuck.wav");
};

// What the system's loader writes when a library the worker needs is broken, and exits with.
constexpr const char* kLoaderWords =
    "tq-worker: error while loading shared libraries: libkissfft-float.so.131: file too short";

// A worker that cannot start: every way in says that the reader could not start and why, never
// that the file is broken; with the option, the headers are read here, with that note once.
TEST_F(WorkerRefusalsTest, WorkerThatCannotStartBlamesNoFile) {
    struct Row {
        const char* name;
        std::string command;
        std::string why;
    };
    const std::string silent = m_folder.File("silent-worker").string();
    const Row rows[] = {
        {"LoaderFails", std::string("echo '") + kLoaderWords + "' >&2; exit 127", kLoaderWords},
        {"EndsWithoutWords", "exit 3", silent + " ended with status 3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WorkerOptions options = TestOptions();
        options.program = Script("silent-worker", row.command);
        const std::string why = "the sound-file reader could not start (" + row.why + ")";
        const std::string refused = m_good.string() + ": its header could not be read, as " + why;

        SoundFileClient refusing(options);
        EXPECT_EQ(refusing.Read(m_good.string()).error, refused);
        EXPECT_EQ(refusing.Analyse(m_good.string()).read.error, refused);
        // The window's way: Begin, then Poll once the socket is readable (or at once).
        const int fd = refusing.BeginAnalysis(m_good.string());
        std::optional<SampleAnalysis> polled;
        while (!(polled = refusing.PollAnalysis())) {
            pollfd ready{fd, POLLIN, 0};
            ASSERT_EQ(::poll(&ready, 1, 20000), 1);
        }
        EXPECT_EQ(polled->read.error, refused);
        EXPECT_FALSE(refusing.Prepare());

        std::vector<std::string> notes;
        options.readHereWhenNoWorker = [&notes](const std::string& note) { notes.push_back(note); };
        SoundFileClient here(options);
        const std::vector<std::string> paths{m_good.string(), m_good.string()};
        std::vector<SampleAnalysis> answers;
        here.AnalyseEach(paths, [&answers](std::size_t, SampleAnalysis analysis) {
            answers.push_back(std::move(analysis));
        });
        ASSERT_EQ(answers.size(), 2u);
        for (const SampleAnalysis& answer : answers) {
            ASSERT_TRUE(answer.read) << answer.read.error;
            EXPECT_EQ(answer.read.facts->frames, 88200);
        }
        EXPECT_EQ(notes, std::vector<std::string>{
                             why + "; the headers are read in this process, with no time limit, "
                                   "and the tempo comes from the length alone"});
    }
    EXPECT_TRUE(test::ChildrenAfter(2s).empty());
}

// A file that hangs among header reads sent ahead costs its wall-clock bound once: it is given up
// without being sent again to the next worker, and the files before and after it read. The
// worker's starts are counted by a script that starts the real worker.
TEST_F(WorkerRefusalsTest, HungFileAmongManyCostsOneWallBound) {
    const auto starts = m_folder.File("starts");
    WorkerOptions options = TestOptions();
    options.program = Script("counted-worker", "echo start >> '" + starts.string() + "'; exec '" +
                                                   TQ_TEST_WORKER + "' \"$@\"");
    options.cpuSeconds = 600; // libsndfile spins on the stuck header as a hung read would wait
    options.wallLimit = 1s;
    const std::vector<std::string> paths{m_good.string(), m_good.string(), m_stuck.string(),
                                         m_good.string(), m_good.string()};
    std::vector<audio::SampleFileResult> results;
    SoundFileClient reader(options);
    reader.ReadEach(paths, [&results](std::size_t, audio::SampleFileResult result) {
        results.push_back(std::move(result));
    });
    ASSERT_EQ(results.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(i);
        if (i == 2) {
            EXPECT_EQ(results[i].error, m_stuck.string() +
                                            ": its header could not be read in time (no answer "
                                            "within 1 s; the disk may be slow or not answering)");
        } else {
            ASSERT_TRUE(results[i]) << results[i].error;
            EXPECT_EQ(results[i].facts->frames, 88200);
        }
    }
    std::ifstream counted(starts);
    std::stringstream lines;
    lines << counted.rdbuf();
    // The first worker, and the one that reads the files after the hung one.
    EXPECT_EQ(lines.str(), "start\nstart\n");
}

// The worker's side: answers held back to go out together are sent once they have waited a few
// milliseconds, even while the next request never ends. (Without that, the caller could not tell
// which of the paths it sent is the one that hangs.)
TEST_F(WorkerRefusalsTest, AnswersBeforeAHungRequestAreNotHeldBack) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    const pid_t worker = ::fork();
    if (worker == 0) {
        ::close(ends[0]);
        ServeRequests(ends[1], 0); // no CPU limit: the stuck header spins for good
        ::_exit(0);
    }
    ::close(ends[1]);
    std::vector<std::byte> requests;
    AppendRequest(requests, RequestKind::ReadHeader, m_good.string());
    AppendRequest(requests, RequestKind::ReadHeader, m_good.string());
    AppendRequest(requests, RequestKind::ReadHeader, m_stuck.string());
    ASSERT_TRUE(SendAll(ends[0], requests));
    Inbox inbox(ends[0]);
    std::vector<std::byte> answer;
    for (int i = 0; i < 2; ++i) {
        // The bound only guards against a hang: held back, the answers would never come.
        ASSERT_EQ(inbox.Next(answer, std::chrono::steady_clock::now() + 20s), Received::Whole)
            << "answer " << i << " was held back behind the hung request";
        const std::optional<Message> message = Split(answer);
        ASSERT_TRUE(message);
        const std::optional<audio::SampleFileResult> read = DecodeResult(message->payload);
        ASSERT_TRUE(read && *read) << i;
    }
    ::kill(worker, SIGKILL);
    ::close(ends[0]);
    ::waitpid(worker, nullptr, 0);
}

// A name that holds a NUL byte names no file (the system would read it only up to the NUL:
// "good.wav<NUL>.mp4" as good.wav): refused wherever it comes in, never sent as far as a file.
TEST_F(WorkerRefusalsTest, NameWithANulIsRefusedWherever) {
    const std::string named = m_good.string() + std::string(1, '\0') + ".mp4";
    const std::string refused = named + ": its name holds a NUL byte, which no file name can hold";
    EXPECT_EQ(audio::ReadSampleFile(named).error, refused);

    SoundFileClient reader(TestOptions());
    EXPECT_EQ(reader.Read(named).error, refused);
    const SampleAnalysis analysis = reader.Analyse(named);
    EXPECT_EQ(analysis.read.error, refused);
    EXPECT_FALSE(analysis.tempo);
    EXPECT_EQ(reader.BeginAnalysis(named), -1);
    const std::optional<SampleAnalysis> polled = reader.PollAnalysis();
    ASSERT_TRUE(polled);
    EXPECT_EQ(polled->read.error, refused);
    // Among others: only that one is refused.
    std::vector<std::string> answers;
    reader.ReadEach(std::vector<std::string>{m_good.string(), named, m_good.string()},
                    [&answers](std::size_t, audio::SampleFileResult result) {
                        answers.push_back(result.error);
                    });
    EXPECT_EQ(answers, (std::vector<std::string>{"", refused, ""}));

    // The wire: a request written by another program is refused by the worker as well.
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    const pid_t worker = ::fork();
    if (worker == 0) {
        ::close(ends[0]);
        ServeRequests(ends[1], 0);
        ::_exit(0);
    }
    ::close(ends[1]);
    std::vector<std::byte> requests;
    AppendRequest(requests, RequestKind::ReadHeader, named);
    AppendRequest(requests, RequestKind::AnalyseTempo, named);
    ASSERT_TRUE(SendAll(ends[0], requests));
    Inbox inbox(ends[0]);
    std::vector<std::byte> answer;
    for (const RequestKind kind :
         {RequestKind::ReadHeader, RequestKind::ReadHeader, RequestKind::AnalyseTempo}) {
        ASSERT_EQ(inbox.Next(answer, std::chrono::steady_clock::now() + 20s), Received::Whole);
        const std::optional<Message> message = Split(answer);
        ASSERT_TRUE(message);
        ASSERT_EQ(message->kind, kind);
        if (kind == RequestKind::ReadHeader) {
            const std::optional<audio::SampleFileResult> read = DecodeResult(message->payload);
            ASSERT_TRUE(read);
            EXPECT_EQ(read->error, refused);
        } else {
            const std::optional<TempoAnswer> tempo = DecodeTempo(message->payload);
            ASSERT_TRUE(tempo);
            EXPECT_FALSE(tempo->estimate) << "no analysis of a file that was not read";
        }
    }
    ::close(ends[0]);
    ::waitpid(worker, nullptr, 0);
}

// More channels than the calculators take (mono and stereo): the header says so, and the answer
// comes from it alone, without an analysis; a file refused for its rate alone is still analysed,
// since its tempo serves the calculators that start from a tempo.
TEST_F(WorkerRefusalsTest, FileTheCalculatorsRefuseIsNotAnalysed) {
    struct Row {
        const char* name;
        const char* options;
        std::int32_t rate;
        bool analysed;
    };
    const Row rows[] = {
        {"ThreeChannels", "-r 44100 -c 3 -b 16", 44100, false},
        {"EightChannels", "-r 44100 -c 8 -b 16", 44100, false},
        {"RateNotListed", "-r 16000 -c 2 -b 16", 16000, true},
        {"Stereo", "-r 44100 -c 2 -b 16", 44100, true},
    };
    SoundFileClient reader(TestOptions());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto file = m_folder.File(std::string(row.name) + ".wav");
        ASSERT_TRUE(test::WriteWithSox(row.options, file, row.rate, row.rate));
        const SampleAnalysis analysis = reader.Analyse(file.string());
        ASSERT_TRUE(analysis.read) << analysis.read.error;
        EXPECT_EQ(analysis.tempo.has_value(), row.analysed);
        EXPECT_EQ(analysis.note, "");
    }
}

} // namespace
} // namespace tq::worker
