// Headers read in a worker process with a time limit: a header on which libsndfile never
// returns comes back as an error, the worker is replaced, and the files around it still read
// right through the same reader. The good files are written by sox; their facts are what sox was
// told to write.
#include "audio/HeaderReader.h"
#include "audio/ResultWire.h"

#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <numeric>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tq::audio {
namespace {

using namespace std::chrono_literals;

// Short enough to keep the test quick, long enough for a worker on a loaded machine.
constexpr std::chrono::milliseconds kLimit = 500ms;

// A process that is gone and reaped: signal 0 finds no such process.
bool Gone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

class HeaderReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 2 s of 16-bit stereo at 44100 Hz: 88200 frames, 352800 bytes.
        ASSERT_TRUE(test::WriteWithSox("-r 44100 -c 2 -b 16", m_good, 44100, 88200));
        // 24-bit mono at 96000 Hz: 48000 frames x 3 bytes = 144000 bytes, 0.5 s.
        ASSERT_TRUE(test::WriteWithSox("-r 96000 -c 1 -b 24", m_other, 96000, 48000));
        test::WriteBytes(m_stuck, test::StuckHeaderWav());
    }

    static void ExpectGood(const SampleFileResult& read) {
        ASSERT_TRUE(read) << read.error;
        EXPECT_EQ(read.facts->channels, 2);
        EXPECT_EQ(read.facts->rate, 44100);
        EXPECT_EQ(read.facts->bits, 16);
        EXPECT_EQ(read.facts->frames, 88200);
        EXPECT_DOUBLE_EQ(read.facts->seconds, 2.0);
        EXPECT_EQ(read.facts->pcmBytes, 352800);
    }

    test::ScratchFolder m_folder;
    std::filesystem::path m_good = m_folder.File("good.wav");
    std::filesystem::path m_other = m_folder.File("other.wav");
    std::filesystem::path m_stuck = m_folder.File("stuck.wav");
};

TEST_F(HeaderReaderTest, StuckHeaderIsRefusedAndTheNextFileStillReads) {
    HeaderReader reader(kLimit);
    ExpectGood(reader.Read(m_good.string()));
    const pid_t first = reader.Worker();
    ASSERT_GT(first, 0);

    const auto start = std::chrono::steady_clock::now();
    const SampleFileResult stuck = reader.Read(m_stuck.string());
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(stuck);
    EXPECT_EQ(stuck.error, m_stuck.string() +
                               ": its header could not be read in time; the file is likely broken");
    // It waited for the limit, and then no longer than it takes to kill a process (the margin
    // is generous: this guards against a hang, it measures no speed).
    EXPECT_GE(waited, kLimit);
    EXPECT_LT(waited, kLimit + 10s);
    EXPECT_EQ(reader.Worker(), -1) << "the stuck worker is gone";
    EXPECT_TRUE(Gone(first)) << "killed and reaped, no zombie";

    ExpectGood(reader.Read(m_good.string()));
    EXPECT_GT(reader.Worker(), 0);
    EXPECT_NE(reader.Worker(), first);
}

TEST_F(HeaderReaderTest, OneWorkerServesManyFiles) {
    HeaderReader reader(kLimit);
    ExpectGood(reader.Read(m_good.string()));
    const pid_t worker = reader.Worker();
    for (int i = 0; i < 3; ++i) {
        const SampleFileResult other = reader.Read(m_other.string());
        ASSERT_TRUE(other) << other.error;
        EXPECT_EQ(other.facts->pcmBytes, 144000);
        ExpectGood(reader.Read(m_good.string()));
    }
    EXPECT_EQ(reader.Worker(), worker);
}

// Many paths with requests sent ahead: the answers come in order, each to its path, and the
// requests sent after the stuck one go again to the next worker.
TEST_F(HeaderReaderTest, ReadEachAnswersInOrderAroundAStuckHeader) {
    constexpr std::size_t kCount = 100;
    constexpr std::size_t kStuckAt = 60;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < kCount; ++i) {
        paths.push_back(i == kStuckAt ? m_stuck.string()
                                      : (i % 2 == 0 ? m_good : m_other).string());
    }
    HeaderReader reader(kLimit);
    std::vector<std::size_t> order;
    reader.ReadEach(paths, [&](std::size_t index, SampleFileResult read) {
        order.push_back(index);
        SCOPED_TRACE(index);
        if (index == kStuckAt) {
            EXPECT_FALSE(read);
            EXPECT_EQ(read.error, m_stuck.string() + ": its header could not be read in time; "
                                                     "the file is likely broken");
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

TEST_F(HeaderReaderTest, WorkerKilledFromOutsideIsReplaced) {
    HeaderReader reader(kLimit);
    ExpectGood(reader.Read(m_good.string()));
    const pid_t killed = reader.Worker();
    ASSERT_EQ(::kill(killed, SIGKILL), 0);

    ExpectGood(reader.Read(m_good.string()));
    EXPECT_GT(reader.Worker(), 0);
    EXPECT_NE(reader.Worker(), killed);
    EXPECT_TRUE(Gone(killed)) << "reaped, no zombie";
}

TEST_F(HeaderReaderTest, WorkerLeavesWithTheReader) {
    pid_t worker = -1;
    {
        HeaderReader reader(kLimit);
        ExpectGood(reader.Read(m_good.string()));
        worker = reader.Worker();
    }
    ASSERT_GT(worker, 0);
    EXPECT_TRUE(Gone(worker));
}

// Two readers at once: the second's worker holds nothing of the first's, so the first worker
// still sees its socket close and leaves when its reader goes.
TEST_F(HeaderReaderTest, ReadersDoNotKeepEachOthersWorkers) {
    // The lowest free descriptor taken, so the first reader's socket is not the one the second
    // worker moves its own socket onto (which would close it there by chance).
    const int held = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    auto first = std::make_unique<HeaderReader>(kLimit);
    ExpectGood(first->Read(m_good.string()));
    HeaderReader second(kLimit);
    ExpectGood(second.Read(m_good.string()));
    const pid_t firstWorker = first->Worker();
    // Told to go by its socket closing, the worker is waited for up to the limit, then killed;
    // either way it is gone, but only leaving by itself makes the destruction quick.
    const auto start = std::chrono::steady_clock::now();
    first.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, kLimit) << "the worker had to be killed";
    EXPECT_TRUE(Gone(firstWorker));
    ExpectGood(second.Read(m_good.string()));
    ::close(held);
}

// Whatever the worker answers is what reading in this process gives: facts and errors alike.
TEST_F(HeaderReaderTest, AnswersAreThoseOfTheReadItself) {
    const auto text = m_folder.File("notes.wav");
    test::WriteBytes(text, test::Bytes("120 bpm, four bars\n"));
    const auto lossy = m_folder.File("lossy.ogg"); // no bits, no PCM length
    ASSERT_TRUE(test::WriteWithSox("-r 44100 -c 2", lossy, 44100, 44100));
    HeaderReader reader(kLimit);
    for (const auto& file :
         {m_other, lossy, text, m_folder.File("missing.wav"), m_folder.File("")}) {
        SCOPED_TRACE(file.string());
        const SampleFileResult here = ReadSampleFile(file.string());
        const SampleFileResult there = reader.Read(file.string());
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

// A message cut short (a worker that died while writing) or with bytes left over is no result.
TEST(ResultWire, OnlyAWholeMessageDecodes) {
    SampleFacts facts;
    facts.container = "WAV (Microsoft)";
    facts.encoding = "Signed 24 bit PCM";
    facts.channels = 1;
    facts.rate = 96000;
    facts.bits = 24;
    facts.frames = 48000;
    facts.seconds = 0.5;
    facts.pcmBytes = 144000;
    SampleFileResult error;
    error.error = "x.wav: Format not recognised.";
    for (const SampleFileResult& result : {SampleFileResult{facts, {}}, error}) {
        const std::vector<std::byte> bytes = EncodeResult(result);
        const std::optional<SampleFileResult> whole = DecodeResult(bytes);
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
} // namespace tq::audio
