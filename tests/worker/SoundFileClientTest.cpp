// Headers read in a worker process: a header on which libsndfile never returns comes back as an
// error once the worker has used its processor time, the worker is replaced, and the files
// around it still read right through the same reader. The worker is a program of its own with
// nothing of its caller's (descriptors, threads) and never outlives its caller. The good files are
// written by sox; their facts are what sox was told to write.
#include "worker/SoundFileClient.h"
#include "worker/ResultWire.h"
#include "worker/WorkerServe.h"
#include "worker/WorkerWire.h"

#include "SoundFixtures.h"
#include "WorkerTesting.h"
#include "support/NoProcessLeft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tq::worker {
namespace {

using namespace std::chrono_literals;

// A process that is gone and reaped: signal 0 finds no such process.
bool Gone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Waits for a process that is this one's child (or orphan, as the reaper of orphans) to end.
bool EndsWithin(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
        if (done == pid || (done < 0 && Gone(pid))) {
            return true;
        }
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

std::string LinkTarget(const std::string& path) {
    std::error_code error;
    return std::filesystem::read_symlink(path, error).string();
}

// A fake worker: a shell script that runs `command` in place of (or before) the real worker.
std::string FakeWorker(const test::ScratchFolder& folder, const std::string& name,
                       const std::string& command) {
    const auto path = folder.File(name);
    std::ofstream(path) << "#!/bin/sh\n" << command << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
}

class SoundFileClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 2 s of 16-bit stereo at 44100 Hz: 88200 frames, 352800 bytes.
        ASSERT_TRUE(test::WriteWithSox("-r 44100 -c 2 -b 16", m_good, 44100, 88200));
        // 24-bit mono at 96000 Hz: 48000 frames x 3 bytes = 144000 bytes, 0.5 s.
        ASSERT_TRUE(test::WriteWithSox("-r 96000 -c 1 -b 24", m_other, 96000, 48000));
        test::WriteBytes(m_stuck, test::StuckHeaderWav());
    }

    static void ExpectGood(const audio::SampleFileResult& read) {
        ASSERT_TRUE(read) << read.error;
        EXPECT_EQ(read.facts->channels, 2);
        EXPECT_EQ(read.facts->rate, 44100);
        EXPECT_EQ(read.facts->bits, 16);
        EXPECT_EQ(read.facts->frames, 88200);
        EXPECT_DOUBLE_EQ(read.facts->seconds, 2.0);
        EXPECT_EQ(read.facts->pcmBytes, 352800);
    }

    std::string StuckMessage() const {
        return m_stuck.string() + ": reading its header did not end within 1 second of "
                                  "processor time; the file is likely broken";
    }

    test::ScratchFolder m_folder;
    std::filesystem::path m_good = m_folder.File("good.wav");
    std::filesystem::path m_other = m_folder.File("other.wav");
    std::filesystem::path m_stuck = m_folder.File("stuck.wav");
};

TEST_F(SoundFileClientTest, StuckHeaderIsRefusedAndTheNextFileStillReads) {
    SoundFileClient reader(TestOptions());
    ExpectGood(reader.Read(m_good.string()));
    const pid_t first = reader.Worker();
    ASSERT_GT(first, 0);

    const audio::SampleFileResult stuck = reader.Read(m_stuck.string());
    ASSERT_FALSE(stuck);
    EXPECT_EQ(stuck.error, StuckMessage());
    EXPECT_EQ(reader.Worker(), -1) << "the stuck worker is gone";
    EXPECT_TRUE(Gone(first)) << "killed and reaped, no zombie";

    ExpectGood(reader.Read(m_good.string()));
    EXPECT_GT(reader.Worker(), 0);
    EXPECT_NE(reader.Worker(), first);
}

TEST_F(SoundFileClientTest, OneWorkerServesManyFiles) {
    SoundFileClient reader(TestOptions());
    ExpectGood(reader.Read(m_good.string()));
    const pid_t worker = reader.Worker();
    for (int i = 0; i < 3; ++i) {
        const audio::SampleFileResult other = reader.Read(m_other.string());
        ASSERT_TRUE(other) << other.error;
        EXPECT_EQ(other.facts->pcmBytes, 144000);
        ExpectGood(reader.Read(m_good.string()));
    }
    EXPECT_EQ(reader.Worker(), worker);
}

// Many paths with requests sent ahead: the answers come in order, each to its path, and the
// requests sent after the stuck one go again to the next worker.
TEST_F(SoundFileClientTest, ReadEachAnswersInOrderAroundAStuckHeader) {
    constexpr std::size_t kCount = 100;
    constexpr std::size_t kStuckAt = 60;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < kCount; ++i) {
        paths.push_back(i == kStuckAt ? m_stuck.string()
                                      : (i % 2 == 0 ? m_good : m_other).string());
    }
    SoundFileClient reader(TestOptions());
    std::vector<std::size_t> order;
    reader.ReadEach(paths, [&](std::size_t index, audio::SampleFileResult read) {
        order.push_back(index);
        SCOPED_TRACE(index);
        if (index == kStuckAt) {
            EXPECT_FALSE(read);
            EXPECT_EQ(read.error, StuckMessage());
        } else if (index % 2 == 0) {
            ExpectGood(read);
        } else {
            ASSERT_TRUE(read) << read.error;
            EXPECT_EQ(read.facts->pcmBytes, 144000);
        }
    });
    std::vector<std::size_t> expected(kCount);
    std::iota(expected.begin(), expected.end(), std::size_t{0});
    EXPECT_EQ(order, expected);
}

TEST_F(SoundFileClientTest, WorkerKilledFromOutsideIsReplaced) {
    SoundFileClient reader(TestOptions());
    ExpectGood(reader.Read(m_good.string()));
    const pid_t killed = reader.Worker();
    ASSERT_EQ(::kill(killed, SIGKILL), 0);

    ExpectGood(reader.Read(m_good.string()));
    EXPECT_GT(reader.Worker(), 0);
    EXPECT_NE(reader.Worker(), killed);
    EXPECT_TRUE(Gone(killed)) << "reaped, no zombie";
}

TEST_F(SoundFileClientTest, WorkerLeavesWithTheReader) {
    pid_t worker = -1;
    {
        SoundFileClient reader(TestOptions());
        ExpectGood(reader.Read(m_good.string()));
        worker = reader.Worker();
    }
    ASSERT_GT(worker, 0);
    EXPECT_TRUE(Gone(worker));
}

// Two readers at once: the second's worker holds nothing of the first's, so the first worker
// still sees its socket close and leaves when its reader goes.
TEST_F(SoundFileClientTest, ReadersDoNotKeepEachOthersWorkers) {
    // The lowest free descriptor taken, so the first reader's socket is not the one the second
    // worker moves its own socket onto (which would close it there by chance).
    const int held = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    auto first = std::make_unique<SoundFileClient>(TestOptions());
    ExpectGood(first->Read(m_good.string()));
    SoundFileClient second(TestOptions());
    ExpectGood(second.Read(m_good.string()));
    const pid_t firstWorker = first->Worker();
    // Told to go by its socket closing, the worker is waited for up to the limit, then killed;
    // either way it is gone, but only leaving by itself makes the destruction quick.
    const auto start = std::chrono::steady_clock::now();
    first.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "the worker had to be killed";
    EXPECT_TRUE(Gone(firstWorker));
    ExpectGood(second.Read(m_good.string()));
    ::close(held);
}

// Whatever the worker answers is what reading in this process gives: facts and errors alike.
TEST_F(SoundFileClientTest, AnswersAreThoseOfTheReadItself) {
    const auto text = m_folder.File("notes.wav");
    test::WriteBytes(text, test::Bytes("120 bpm, four bars\n"));
    const auto lossy = m_folder.File("lossy.ogg"); // no bits, no PCM length
    ASSERT_TRUE(test::WriteWithSox("-r 44100 -c 2", lossy, 44100, 44100));
    SoundFileClient reader(TestOptions());
    for (const auto& file :
         {m_other, lossy, text, m_folder.File("missing.wav"), m_folder.File("")}) {
        SCOPED_TRACE(file.string());
        const audio::SampleFileResult here = audio::ReadSampleFile(file.string());
        const audio::SampleFileResult there = reader.Read(file.string());
        ASSERT_EQ(bool(here), bool(there));
        EXPECT_EQ(there.error, here.error);
        if (here) {
            EXPECT_EQ(there.facts->container, here.facts->container);
            EXPECT_EQ(there.facts->encoding, here.facts->encoding);
            EXPECT_EQ(there.facts->channels, here.facts->channels);
            EXPECT_EQ(there.facts->rate, here.facts->rate);
            EXPECT_EQ(there.facts->bits, here.facts->bits);
            EXPECT_EQ(there.facts->frames, here.facts->frames);
            EXPECT_EQ(there.facts->seconds, here.facts->seconds);
            EXPECT_EQ(there.facts->pcmBytes, here.facts->pcmBytes);
        }
    }
}

// Runs body in a child of this (single-threaded) test process; its exit status.
int InChild(const std::function<bool()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(body() ? 0 : 1);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    return status;
}

// "-" names the file of that name, never standard input (which libsndfile would read for it):
// here standard input holds a sound file, the folder first has no file "-", then one.
TEST_F(SoundFileClientTest, DashIsAFileNotStandardInput) {
    const std::string folder = m_folder.path().string();
    const std::string good = m_good.string();
    const std::string other = m_other.string();
    const int status = InChild([folder, good, other] {
        const int sound = ::open(good.c_str(), O_RDONLY);
        if (sound < 0 || ::dup2(sound, 0) != 0 || ::chdir(folder.c_str()) != 0) {
            return false;
        }
        const audio::SampleFileResult none = audio::ReadSampleFile("-");
        std::filesystem::copy_file(other, "-");
        const audio::SampleFileResult dash = audio::ReadSampleFile("-");
        return !none && none.error.starts_with("-: ") && dash && dash.facts->pcmBytes == 144000;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The worker is the worker program, not a copy of its caller, and holds nothing of the caller's:
// /dev/null for its standard input and output, a pipe for its standard error (what the system
// says when it cannot start it), its socket at 3, no other descriptor, a CPU limit.
TEST_F(SoundFileClientTest, WorkerIsItsOwnProgramWithOnlyItsSocket) {
    const int leaked = ::open("/dev/zero", O_RDONLY); // not close-on-exec, as a careless caller
    ASSERT_GE(leaked, 0);
    SoundFileClient reader(TestOptions());
    ExpectGood(reader.Read(m_good.string()));
    ::close(leaked);
    const std::string proc = "/proc/" + std::to_string(reader.Worker());
    EXPECT_EQ(std::filesystem::canonical(proc + "/exe"),
              std::filesystem::canonical(TQ_TEST_WORKER));
    std::vector<std::string> descriptors;
    for (const auto& entry : std::filesystem::directory_iterator(proc + "/fd")) {
        descriptors.push_back(entry.path().filename().string() + " " +
                              LinkTarget(entry.path().string()));
    }
    std::sort(descriptors.begin(), descriptors.end());
    ASSERT_EQ(descriptors.size(), 4u) << ::testing::PrintToString(descriptors);
    EXPECT_EQ(descriptors[0], "0 /dev/null");
    EXPECT_EQ(descriptors[1], "1 /dev/null");
    EXPECT_EQ(descriptors[2].substr(0, 7), "2 pipe:");
    EXPECT_EQ(descriptors[3].substr(0, 9), "3 socket:");
    std::ifstream limits(proc + "/limits");
    std::string line;
    bool cpuLimited = false;
    while (std::getline(limits, line)) {
        // "Max cpu time   <soft>   <hard>   seconds"
        if (line.starts_with("Max cpu time")) {
            std::istringstream fields(line.substr(std::strlen("Max cpu time")));
            std::string soft;
            fields >> soft;
            cpuLimited = soft != "unlimited";
        }
    }
    EXPECT_TRUE(cpuLimited) << "the worker has no CPU limit";
}

// A caller with its standard input, output or error closed: the socket takes none of their
// numbers (else the caller's output would go into it), and reading works as ever.
TEST_F(SoundFileClientTest, ClosedStandardStreamsAreNotTakenByTheSocket) {
    for (const int closed : {0, 1, 2}) {
        SCOPED_TRACE(closed);
        const std::string good = m_good.string();
        const int status = InChild([closed, good] {
            ::close(closed);
            SoundFileClient reader(TestOptions());
            const audio::SampleFileResult read = reader.Read(good);
            const bool stillClosed = ::fcntl(closed, F_GETFD) < 0 && errno == EBADF;
            return read && read.facts->frames == 88200 && stillClosed;
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

// A caller that dies during a stuck read takes its worker along, whatever signal ends it; the
// worker, spinning in libsndfile, would otherwise run on for ever at full processor time.
class WorkerOrphanTest : public SoundFileClientTest, public ::testing::WithParamInterface<int> {};

TEST_P(WorkerOrphanTest, WorkerDiesWithItsCaller) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const std::string stuck = m_stuck.string();
    const pid_t caller = ::fork();
    if (caller == 0) {
        ::close(pipeEnds[0]);
        WorkerOptions options = TestOptions();
        options.cpuSeconds = 600; // still busy when its caller goes
        SoundFileClient reader(options);
        reader.Begin(stuck);
        const pid_t worker = reader.Worker();
        (void)!::write(pipeEnds[1], &worker, sizeof worker);
        while (true) {
            ::pause();
        }
    }
    ::close(pipeEnds[1]);
    pid_t worker = -1;
    ASSERT_EQ(::read(pipeEnds[0], &worker, sizeof worker), static_cast<ssize_t>(sizeof worker));
    ::close(pipeEnds[0]);
    ASSERT_GT(worker, 0);
    std::this_thread::sleep_for(100ms); // the worker is in libsndfile by now
    ASSERT_EQ(::kill(caller, GetParam()), 0);
    ::waitpid(caller, nullptr, 0);
    EXPECT_TRUE(EndsWithin(worker, 5s)) << "the worker outlived its caller";
}

INSTANTIATE_TEST_SUITE_P(SoundFileClient, WorkerOrphanTest,
                         ::testing::Values(SIGKILL, SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& row) {
                             return std::string(sigabbrev_np(row.param));
                         });

// A first answer that takes 2.5 s (a disk spinning up; here a worker that starts late) is
// waited for: only processor time counts against a file.
TEST_F(SoundFileClientTest, SlowAnswerIsWaitedFor) {
    WorkerOptions options = TestOptions();
    options.program = FakeWorker(m_folder, "slow-worker",
                                 std::string("sleep 2.5; exec '") + TQ_TEST_WORKER + "' \"$@\"");
    SoundFileClient reader(options);
    ExpectGood(reader.Read(m_good.string()));
}

// No answer within the wall-clock bound: the file could not be read in time, which says
// nothing about the file; the worker is killed and reaped.
TEST_F(SoundFileClientTest, NoAnswerWithinTheWallBoundIsNotCalledBroken) {
    WorkerOptions options = TestOptions();
    options.program = FakeWorker(m_folder, "hung-worker", "exec sleep 60");
    options.wallLimit = 1s;
    SoundFileClient reader(options);
    const auto start = std::chrono::steady_clock::now();
    const audio::SampleFileResult read = reader.Read(m_good.string());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s); // guards against a hang only
    EXPECT_EQ(read.error, m_good.string() + ": its header could not be read in time (no answer "
                                            "within 1 s; the disk may be slow or not answering)");
    EXPECT_TRUE(test::ChildrenAfter(2s).empty()) << "the hung worker was left behind";
}

// No worker can be started (here: no worker program): with the option, the headers are read
// in this process, and the note says so once; without it, each file is refused.
TEST_F(SoundFileClientTest, ReadsHereWhenNoWorkerStarts) {
    WorkerOptions options = TestOptions();
    options.program = m_folder.File("no-such-worker").string();
    std::vector<std::string> notes;
    options.readHereWhenNoWorker = [&notes](const std::string& note) { notes.push_back(note); };
    SoundFileClient here(options);
    ExpectGood(here.Read(m_good.string()));
    const audio::SampleFileResult other = here.Read(m_other.string());
    ASSERT_TRUE(other) << other.error;
    EXPECT_EQ(other.facts->pcmBytes, 144000);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "no reader process could be started; the headers are read in this "
                        "process, with no time limit");

    options.readHereWhenNoWorker = nullptr;
    SoundFileClient refusing(options);
    EXPECT_EQ(refusing.Read(m_good.string()).error,
              m_good.string() + ": its header could not be read: no reader process could be "
                                "started");
}

// The event loop's way: Begin, wait for the descriptor, Poll. A cancelled read kills the busy
// worker at once; the next read gets a fresh one.
TEST_F(SoundFileClientTest, BeginPollAndCancel) {
    const auto waitReadable = [](int fd) {
        pollfd ready{fd, POLLIN, 0};
        return ::poll(&ready, 1, 20000) == 1;
    };
    SoundFileClient reader(TestOptions());
    int fd = reader.Begin(m_good.string());
    ASSERT_GE(fd, 3);
    EXPECT_TRUE(reader.Busy());
    ASSERT_TRUE(waitReadable(fd));
    std::optional<audio::SampleFileResult> read;
    while (!(read = reader.Poll())) {
        ASSERT_TRUE(waitReadable(fd));
    }
    ExpectGood(*read);
    EXPECT_FALSE(reader.Busy());

    ASSERT_GE(reader.Begin(m_stuck.string()), 3);
    const pid_t busy = reader.Worker();
    const auto start = std::chrono::steady_clock::now();
    reader.Cancel();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s); // no waiting for the busy worker
    EXPECT_FALSE(reader.Busy());
    EXPECT_TRUE(EndsWithin(busy, 5s));

    fd = reader.Begin(m_stuck.string());
    ASSERT_GE(fd, 3);
    while (!(read = reader.Poll())) {
        ASSERT_TRUE(waitReadable(fd));
    }
    EXPECT_EQ(read->error, StuckMessage());
}

// The worker's conversation: a request of a kind it does not know gets the answer "unknown",
// and the requests after it are answered as ever.
TEST(WorkerWire, UnknownKindIsAnsweredAndTheNextRequestServed) {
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
    AppendMessage(requests, static_cast<RequestKind>(0x42), std::string_view("tempo?"));
    AppendMessage(requests, RequestKind::ReadHeader, std::string_view("/no/such/file.wav"));
    ASSERT_TRUE(SendAll(ends[0], requests));
    Inbox inbox(ends[0]);
    std::vector<std::byte> answer;
    ASSERT_EQ(inbox.Next(answer, std::nullopt), Received::Whole);
    ASSERT_TRUE(Split(answer));
    EXPECT_EQ(Split(answer)->kind, RequestKind::Unknown);
    EXPECT_TRUE(Split(answer)->payload.empty());
    ASSERT_EQ(inbox.Next(answer, std::nullopt), Received::Whole);
    ASSERT_TRUE(Split(answer));
    EXPECT_EQ(Split(answer)->kind, RequestKind::ReadHeader);
    const std::optional<audio::SampleFileResult> missing = DecodeResult(Split(answer)->payload);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->error, audio::ReadSampleFile("/no/such/file.wav").error);
    ::close(ends[0]);
    ::waitpid(worker, nullptr, 0);
}

// A message cut short (a worker that died while writing) or with bytes left over is no result.
TEST(ResultWire, OnlyAWholeMessageDecodes) {
    audio::SampleFacts facts;
    facts.container = "WAV (Microsoft)";
    facts.encoding = "Signed 24 bit PCM";
    facts.channels = 1;
    facts.rate = 96000;
    facts.bits = 24;
    facts.frames = 48000;
    facts.seconds = 0.5;
    facts.pcmBytes = 144000;
    audio::SampleFileResult error;
    error.error = "x.wav: Format not recognised.";
    for (const audio::SampleFileResult& result : {audio::SampleFileResult{facts, {}}, error}) {
        const std::vector<std::byte> bytes = EncodeResult(result);
        const std::optional<audio::SampleFileResult> whole = DecodeResult(bytes);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->error, result.error);
        ASSERT_EQ(whole->facts.has_value(), result.facts.has_value());
        if (result.facts) {
            EXPECT_EQ(whole->facts->encoding, facts.encoding);
            EXPECT_EQ(whole->facts->bits, 24);
            EXPECT_EQ(whole->facts->pcmBytes, 144000);
            EXPECT_EQ(whole->facts->seconds, 0.5);
        }
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            EXPECT_FALSE(DecodeResult(std::span(bytes).first(size))) << size << " bytes";
        }
        std::vector<std::byte> longer = bytes;
        longer.push_back(std::byte{0});
        EXPECT_FALSE(DecodeResult(longer));
    }
}

} // namespace
} // namespace tq::worker
