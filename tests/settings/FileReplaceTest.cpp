// Replacing a file when a step of the write fails or the process dies on the way: the file is
// always the old one or the new one, never a mix, and a failed write leaves nothing behind.
#include "settings/FileReplace.h"

#include "ChildProcess.h"
#include "support/RowName.h"
#include "support/SettingsFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tq {
namespace {

namespace fs = std::filesystem;
using test::ChildResult;
using test::RowName;
using test::TempConfigFolder;

enum class Step { Open, Write, Sync, Rename, SyncFolder };
enum class Action { Fail, Kill };

// The system's calls, except that one step fails (as a full or broken disk makes it) or kills
// the process. A write step may first write half of what it is given, as a short write does.
class FaultySteps : public ReplaceSteps {
public:
    FaultySteps(Step step, Action action, bool halfFirst)
        : m_step(step), m_action(action), m_halfFirst(halfFirst) {}

    int Open(const char* path, int flags, mode_t mode) override {
        return Hit(Step::Open) ? Fault() : ReplaceSteps::Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* data, std::size_t size) override {
        if (m_step == Step::Write && m_halfFirst && !m_wroteHalf) {
            m_wroteHalf = true;
            return ReplaceSteps::Write(fd, data, size / 2);
        }
        return Hit(Step::Write) ? Fault() : ReplaceSteps::Write(fd, data, size);
    }
    int Sync(int fd) override { return Hit(Step::Sync) ? Fault() : ReplaceSteps::Sync(fd); }
    int Rename(const char* from, const char* to) override {
        return Hit(Step::Rename) ? Fault() : ReplaceSteps::Rename(from, to);
    }
    int SyncFolder(int fd) override {
        return Hit(Step::SyncFolder) ? Fault() : ReplaceSteps::SyncFolder(fd);
    }

private:
    bool Hit(Step step) const { return step == m_step; }
    int Fault() const {
        if (m_action == Action::Kill) {
            ::kill(::getpid(), SIGKILL);
        }
        errno = m_step == Step::Write ? ENOSPC : EIO;
        return -1;
    }

    Step m_step;
    Action m_action;
    bool m_halfFirst;
    bool m_wroteHalf = false;
};

// Old and new contents of different lengths, long enough for a half write to be a real part.
const std::string kOld = "[TQ]\nCentCheck=0\n" + std::string(3000, ';') + "\n";
const std::string kNew = "[TQ]\nCentCheck=1\nSplashOn=1\n" + std::string(5000, '#') + "\n";

struct FaultRow {
    const char* name;
    Step step;
    Action action;
    bool halfFirst;
    bool replaced; // the file is the new one afterwards
};

const FaultRow kFaults[] = {
    {"OpenFails", Step::Open, Action::Fail, false, false},
    {"WriteFails", Step::Write, Action::Fail, false, false},
    {"WriteFailsHalfWay", Step::Write, Action::Fail, true, false},
    {"FileSyncFails", Step::Sync, Action::Fail, false, false},
    {"RenameFails", Step::Rename, Action::Fail, false, false},
    // The rename has happened: the file is the new one, and a write that took place is not
    // reported as failed.
    {"FolderSyncFails", Step::SyncFolder, Action::Fail, false, true},
    {"KilledAtOpen", Step::Open, Action::Kill, false, false},
    {"KilledHalfWayThroughWrite", Step::Write, Action::Kill, true, false},
    {"KilledAtFileSync", Step::Sync, Action::Kill, false, false},
    {"KilledAtRename", Step::Rename, Action::Kill, false, false},
    {"KilledAtFolderSync", Step::SyncFolder, Action::Kill, false, true},
};

class ReplaceFault : public TempConfigFolder, public ::testing::WithParamInterface<FaultRow> {
protected:
    // Other names in the folder than the file: none after a failure; after a kill, at most the
    // hidden temporary file the dead process was writing.
    void ExpectNothingElse(bool killed) const {
        for (const auto& entry : fs::directory_iterator(Config())) {
            const std::string name = entry.path().filename().string();
            if (name == "tq.ini") {
                continue;
            }
            EXPECT_TRUE(killed && name.starts_with(".tq.ini.tmp-")) << name;
        }
    }
};

TEST_P(ReplaceFault, FileIsOldOrNewNeverPartial) {
    const FaultRow& row = GetParam();
    for (const bool hadFile : {true, false}) {
        SCOPED_TRACE(hadFile ? "over an old file" : "no old file");
        fs::remove_all(Config());
        fs::create_directory(Config());
        if (hadFile) {
            WriteText(IniFile(), kOld);
        }
        const fs::path file = IniFile();
        const auto replace = [&row, file] {
            FaultySteps steps(row.step, row.action, row.halfFirst);
            return ReplaceFile(file, kNew, steps) == row.replaced;
        };
        if (row.action == Action::Kill) {
            EXPECT_EQ(test::RunInChild(replace), ChildResult::Killed);
        } else {
            EXPECT_TRUE(replace());
        }
        if (row.replaced) {
            EXPECT_TRUE(ReadText(IniFile()) == kNew);
        } else if (hadFile) {
            EXPECT_TRUE(ReadText(IniFile()) == kOld);
        } else {
            EXPECT_FALSE(fs::exists(IniFile()));
        }
        ExpectNothingElse(row.action == Action::Kill);
    }
}

INSTANTIATE_TEST_SUITE_P(FileReplace, ReplaceFault, ::testing::ValuesIn(kFaults), RowName{});

class ReplaceKilled : public TempConfigFolder {};

// A child replaces the file again and again, alternating two contents, and is killed at a
// moment of chance once it has finished at least one replacement. Whenever it dies, the file
// holds one of the two contents.
TEST_F(ReplaceKilled, AtAnyMomentFileIsOneOfTheTwo) {
    const std::string a = "[TQ]\nCentCheck=0\n" + std::string(200'000, 'a') + "\n";
    const std::string b = "[TQ]\nCentCheck=1\n" + std::string(300'000, 'b') + "\n";
    std::mt19937 chance(20261215);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20'000);
    for (int round = 0; round < 20; ++round) {
        WriteText(IniFile(), a);
        int done[2];
        ASSERT_EQ(::pipe(done), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(done[0]);
            for (bool second = true;; second = !second) {
                if (!ReplaceFile(IniFile(), second ? b : a) || ::write(done[1], "x", 1) != 1) {
                    ::_exit(1);
                }
            }
        }
        ::close(done[1]);
        char first = 0;
        ASSERT_EQ(::read(done[0], &first, 1), 1) << "the child finished no replacement";
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(chance)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(done[0]);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own";
        const std::string now = ReadText(IniFile());
        EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    }
}

} // namespace
} // namespace tq
