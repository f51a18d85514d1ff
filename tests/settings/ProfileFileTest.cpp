// Reading integers from and writing texts to initialization files in the configuration folder.
#include "settings/ProfileFile.h"

#include "ChildProcess.h"
#include "support/RowName.h"
#include "support/SettingsFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tq {
namespace {

namespace fs = std::filesystem;
using test::RowName;
using test::TempConfigFolder;

// ---- where the file lives

class ResolveProfilePathTest : public TempConfigFolder {};

// An absolute XDG_CONFIG_HOME is used as it stands, with no folder of the program's own added
// below it.
TEST_F(ResolveProfilePathTest, BareNameInXdgConfigHome) {
    EXPECT_EQ(ResolveProfilePath("tq.ini"), Config() / "tq.ini");
}

TEST_F(ResolveProfilePathTest, WithoutXdgConfigHomeUsesHomeConfig) {
    ::unsetenv("XDG_CONFIG_HOME");
    // The fallback is .config under the home folder, the default the XDG rules give for an unset
    // variable.
    EXPECT_EQ(ResolveProfilePath("tq.ini"), Root() / "home" / ".config" / "tq.ini");
}

// The XDG rules ask for absolute paths. A relative one would make the file's place depend on the
// folder the program was started from.
TEST_F(ResolveProfilePathTest, RelativeXdgConfigHomeIsIgnored) {
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(ResolveProfilePath("tq.ini"), Root() / "home" / ".config" / "tq.ini");
}

// Set but empty counts the same as unset; taken literally it would leave a bare "tq.ini" in the
// current folder.
TEST_F(ResolveProfilePathTest, EmptyXdgConfigHomeIsIgnored) {
    ::setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(ResolveProfilePath("tq.ini"), Root() / "home" / ".config" / "tq.ini");
}

TEST_F(ResolveProfilePathTest, NoFolderAtAll) {
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    // The empty path is the answer for "no place", the same one that refused names get.
    EXPECT_EQ(ResolveProfilePath("tq.ini"), fs::path());
}

struct RefusedNameRow {
    const char* name;
    // A view with its own length, so that a row can carry a NUL inside the name.
    std::string_view fileName;
};

class RefusedName : public TempConfigFolder,
                    public ::testing::WithParamInterface<RefusedNameRow> {};

// A name that is not a bare file name never reaches outside the folder: no path, the default on
// reading, a failed write that creates nothing.
TEST_P(RefusedName, NoPathNoReadNoWrite) {
    const std::string_view fileName = GetParam().fileName;
    // This file and the one in "sub" are bait: "../tq.ini" and "sub/tq.ini" lead to them from the
    // configuration folder. If such a name were followed, the read would give 4 instead of the
    // default 9, and the write would change one of the texts.
    WriteText(Root() / "tq.ini", "[TQ]\nCentCheck=4\n");
    fs::create_directory(Config() / "sub");
    WriteText(Config() / "sub" / "tq.ini", "[TQ]\nCentCheck=4\n");

    EXPECT_EQ(ResolveProfilePath(fileName), fs::path());
    EXPECT_EQ(GetPrivateProfileInt("TQ", "CentCheck", 9, fileName), 9);
    EXPECT_FALSE(WritePrivateProfileString("TQ", "CentCheck", "1", fileName));
    EXPECT_EQ(ReadText(Root() / "tq.ini"), "[TQ]\nCentCheck=4\n");
    EXPECT_EQ(ReadText(Config() / "sub" / "tq.ini"), "[TQ]\nCentCheck=4\n");
    // No "tq.ini" has appeared next to "sub", so a refused name was not shortened to its last part
    // and written here.
    EXPECT_EQ(Listing(Config()), "sub;");
}

// EmbeddedNul is 8 characters long: six for "tq.ini", the NUL and an "x". A C call would stop at
// the NUL and open tq.ini, so the name has to be refused before it gets that far.
INSTANTIATE_TEST_SUITE_P(
    ProfileFile, RefusedName,
    ::testing::Values(RefusedNameRow{"Empty", ""}, RefusedNameRow{"Dot", "."},
                      RefusedNameRow{"DotDot", ".."}, RefusedNameRow{"Parent", "../tq.ini"},
                      RefusedNameRow{"Subfolder", "sub/tq.ini"},
                      RefusedNameRow{"Absolute", "/tmp/tq.ini"},
                      RefusedNameRow{"TrailingSlash", "tq.ini/"},
                      RefusedNameRow{"EmbeddedNul", std::string_view("tq.ini\0x", 8)}),
    RowName{});

// ---- reading

class ProfileRead : public TempConfigFolder {};

TEST_F(ProfileRead, MissingFileGivesDefault) {
    EXPECT_EQ(GetPrivateProfileInt("TQ", "CentCheck", 1, "tq.ini"), 1);
    // A negative default comes back unchanged, although a negative number in the file reads as 0.
    EXPECT_EQ(GetPrivateProfileInt("TQ", "CentCheck", -3, "tq.ini"), -3);
}

TEST_F(ProfileRead, MissingConfigFolderGivesDefault) {
    ::setenv("XDG_CONFIG_HOME", (Root() / "absent").c_str(), 1);
    // A missing folder is no different from a missing file for a reader.
    EXPECT_EQ(GetPrivateProfileInt("TQ", "CentCheck", 1, "tq.ini"), 1);
}

TEST_F(ProfileRead, MissingSectionGivesDefault) {
    // The key exists with another value in the wrong section, so a search that ignored sections
    // would give 0.
    WriteText(IniFile(), "[Other]\nCentCheck=0\n");
    EXPECT_EQ(GetPrivateProfileInt("TQ", "CentCheck", 1, "tq.ini"), 1);
}

TEST_F(ProfileRead, MissingKeyGivesDefault) {
    WriteText(IniFile(), "[TQ]\nSplashOn=0\n");
    EXPECT_EQ(GetPrivateProfileInt("TQ", "CentCheck", 1, "tq.ini"), 1);
}

TEST_F(ProfileRead, FolderInPlaceOfFileGivesDefault) {
    // A folder can often be opened like a file and fails only when its content is read; that too
    // has to end in the default.
    fs::create_directory(IniFile());
    EXPECT_EQ(GetPrivateProfileInt("TQ", "CentCheck", 1, "tq.ini"), 1);
}

struct ReadRow {
    const char* name;
    const char* text;
    int value;
};

class ProfileReadValue : public TempConfigFolder, public ::testing::WithParamInterface<ReadRow> {};

TEST_P(ProfileReadValue, Value) {
    WriteText(IniFile(), GetParam().text);
    // The default 77 is not the value of any row, so a key that was wrongly not found cannot pass
    // unnoticed.
    EXPECT_EQ(GetPrivateProfileInt("TQ", "CentCheck", 77, "tq.ini"), GetParam().value);
}

// Once the key is there the default no longer applies: "on", an empty value and "-1" read as 0,
// not 77. Huge shows the upper bound, with 123456789012 held at 2147483647.
INSTANTIATE_TEST_SUITE_P(
    ProfileFile, ProfileReadValue,
    ::testing::Values(
        ReadRow{"Zero", "[TQ]\nCentCheck=0\n", 0}, ReadRow{"One", "[TQ]\nCentCheck=1\n", 1},
        ReadRow{"Two", "[TQ]\nCentCheck=2\n", 2}, ReadRow{"Five", "[TQ]\nCentCheck=5\n", 5},
        ReadRow{"NotANumber", "[TQ]\nCentCheck=on\n", 0},
        ReadRow{"EmptyValue", "[TQ]\nCentCheck=\n", 0},
        ReadRow{"Negative", "[TQ]\nCentCheck=-1\n", 0},
        ReadRow{"Huge", "[TQ]\nCentCheck=123456789012\n", 2147483647},
        ReadRow{"MixedCaseNames", "[tq]\ncentCHECK=2\n", 2},
        ReadRow{"Crlf", "[TQ]\r\nCentCheck=2\r\n", 2},
        ReadRow{"AmongOthers", "; c\n[A]\nCentCheck=3\n\n[TQ]\nX=1\nCentCheck=4\n", 4}),
    RowName{});

// ---- writing

class ProfileWrite : public TempConfigFolder {};

TEST_F(ProfileWrite, CreatesFolderAndFile) {
    // Two levels are missing here, so creating just the last folder would not be enough.
    const fs::path folder = Root() / "fresh" / "config";
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    EXPECT_TRUE(WritePrivateProfileString("TQ", "SplashOn", "1", "tq.ini"));
    EXPECT_EQ(ReadText(folder / "tq.ini"), "[TQ]\nSplashOn=1\n");
    EXPECT_EQ(GetPrivateProfileInt("TQ", "SplashOn", 0, "tq.ini"), 1);
    // Nothing but the settings file remains, so any helper file used for the write must not stay
    // in this folder.
    EXPECT_EQ(Listing(folder), "tq.ini;");
}

TEST_F(ProfileWrite, CreatesFolderUnderHomeConfig) {
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(WritePrivateProfileString("TQ", "CentCheck", "0", "tq.ini"));
    EXPECT_EQ(ReadText(Root() / "home" / ".config" / "tq.ini"), "[TQ]\nCentCheck=0\n");
}

TEST_F(ProfileWrite, KeepsEveryOtherLineByteForByte) {
    // Comments, blank lines, odd spacing and a last line without an ending are all things that
    // parsing the file and printing it afresh would lose.
    const std::string before = "; Tempolar settings\n"
                               "\n"
                               "[Window]\n"
                               "Left=10\n"
                               "  # indented comment\n"
                               "\n"
                               "[tq]\n"
                               "SplashOn = 1\n"
                               "CentCheck=0\n"
                               "Extra=some text ; not a comment\n"
                               "\n"
                               "[Last]\n"
                               "Key=Value";
    WriteText(IniFile(), before);
    // The key is passed in lower case, yet the file must keep its own spelling "CentCheck"; only
    // the digit changes.
    EXPECT_TRUE(WritePrivateProfileString("TQ", "centcheck", "1", "tq.ini"));
    std::string expected = before;
    // 11 is the length of "CentCheck=0", so exactly that text is exchanged.
    expected.replace(expected.find("CentCheck=0"), 11, "CentCheck=1");
    EXPECT_EQ(ReadText(IniFile()), expected);

    EXPECT_TRUE(WritePrivateProfileString("TQ", "SamplesCheck", "0", "tq.ini"));
    // The position found is the line ending of the "Extra" line, and one further is the blank
    // line. The new key therefore stands directly below "Extra", with the blank line still
    // separating it from [Last].
    expected.insert(expected.find("\n\n[Last]") + 1, "SamplesCheck=0\n");
    EXPECT_EQ(ReadText(IniFile()), expected);
    EXPECT_EQ(Listing(Config()), "tq.ini;");
}

TEST_F(ProfileWrite, KeepsCrlfLineEndings) {
    WriteText(IniFile(), "[Other]\r\nA=1\r\n");
    EXPECT_TRUE(WritePrivateProfileString("TQ", "SplashOn", "1", "tq.ini"));
    // Both added lines, header and key, take the CRLF ending of the text already there.
    EXPECT_EQ(ReadText(IniFile()), "[Other]\r\nA=1\r\n[TQ]\r\nSplashOn=1\r\n");
}

TEST_F(ProfileWrite, KeepsPermissions) {
    WriteText(IniFile(), "[TQ]\nCentCheck=0\n");
    ::chmod(IniFile().c_str(), 0640);
    // A write that replaces the file by a new one has to carry the old mode over, or a file closed
    // to other users could become readable to them.
    EXPECT_TRUE(WritePrivateProfileString("TQ", "CentCheck", "1", "tq.ini"));
    struct stat info {};
    ASSERT_EQ(::stat(IniFile().c_str(), &info), 0);
    // The mask drops the file type and keeps the permission bits together with the set-id and
    // sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(ProfileWrite, WritesThroughASymbolicLink) {
    const fs::path real = Root() / "dotfiles" / "tq.ini";
    fs::create_directory(real.parent_path());
    WriteText(real, "[TQ]\nCentCheck=0\n");
    fs::create_symlink(real, IniFile());
    // Renaming a new file onto the link's own path would replace the link and leave the real file
    // stale, so the write has to go to the target.
    EXPECT_TRUE(WritePrivateProfileString("TQ", "CentCheck", "1", "tq.ini"));
    EXPECT_TRUE(fs::is_symlink(IniFile()));
    EXPECT_EQ(ReadText(real), "[TQ]\nCentCheck=1\n");
}

TEST_F(ProfileWrite, ValueThatWouldBreakLinesIsRefused) {
    WriteText(IniFile(), "[TQ]\nCentCheck=0\n");
    // Written as it is, this value would end its line and open a section of its own. The next two
    // calls try the same through the section and the key.
    EXPECT_FALSE(WritePrivateProfileString("TQ", "CentCheck", "1\n[Other]\nX=1", "tq.ini"));
    EXPECT_FALSE(WritePrivateProfileString("TQ]\n[X", "CentCheck", "1", "tq.ini"));
    EXPECT_FALSE(WritePrivateProfileString("TQ", "Cent=Check", "1", "tq.ini"));
    EXPECT_EQ(ReadText(IniFile()), "[TQ]\nCentCheck=0\n");
}

// A file in place of the configuration folder: the folder cannot be created, whoever runs.
TEST_F(ProfileWrite, FileInPlaceOfFolderFails) {
    WriteText(Root() / "blocker", "not a folder");
    ::setenv("XDG_CONFIG_HOME", (Root() / "blocker" / "config").c_str(), 1);
    EXPECT_FALSE(WritePrivateProfileString("TQ", "SplashOn", "1", "tq.ini"));
    EXPECT_EQ(GetPrivateProfileInt("TQ", "SplashOn", 0, "tq.ini"), 0);
    // The failed attempt to make the folder must not remove or change the file that stands in its
    // way.
    EXPECT_EQ(ReadText(Root() / "blocker"), "not a folder");
}

TEST_F(ProfileWrite, FolderInPlaceOfFileFails) {
    fs::create_directory(IniFile());
    EXPECT_FALSE(WritePrivateProfileString("TQ", "SplashOn", "1", "tq.ini"));
    EXPECT_TRUE(fs::is_directory(IniFile()));
    EXPECT_EQ(Listing(Config()), "tq.ini;");
}

// Run as an unprivileged user: root's writes are not stopped by permission bits. In a folder
// where no new file can be made, a file the user may write is rewritten in place: the same file,
// the new text, nothing else in the folder.
TEST_F(ProfileWrite, UnwritableFolderWritableFileIsRewrittenInPlace) {
    WriteText(IniFile(), "[TQ]\nCentCheck=0\nSplashOn=1\n");
    struct stat before {};
    ASSERT_EQ(::stat(IniFile().c_str(), &before), 0);
    // The other user has to pass through the root folder to reach the file, which a private
    // temporary folder would not allow.
    ASSERT_EQ(::chmod(Root().c_str(), 0755), 0);
    ASSERT_TRUE(test::GiveToUnprivileged(Config().c_str()));
    ASSERT_TRUE(test::GiveToUnprivileged(IniFile().c_str()));
    // Without write permission on the folder no file can be created or renamed in it, while the
    // file itself stays writable for its owner.
    ASSERT_EQ(::chmod(Config().c_str(), 0555), 0);
    const test::ChildResult result = test::RunInChild(
        [] {
            // The first write keeps the length of the text, "0" becoming "1". The second makes it
            // one byte shorter, which a rewrite in place shows as a leftover byte unless the file
            // is cut to its new length.
            return WritePrivateProfileString("TQ", "CentCheck", "1", "tq.ini") &&
                   WritePrivateProfileString("TQ", "SplashOn", "", "tq.ini");
        },
        true);
    ::chmod(Config().c_str(), 0755);
    // Checked after the folder's mode is restored, so that a skipped test also leaves a folder
    // whose content can be removed.
    if (result == test::ChildResult::NoUnprivilegedUser) {
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    }
    EXPECT_EQ(result, test::ChildResult::Passed);
    // The second write is shorter than the file was: the rest is cut off.
    EXPECT_EQ(ReadText(IniFile()), "[TQ]\nCentCheck=1\nSplashOn=\n");
    struct stat after {};
    ASSERT_EQ(::stat(IniFile().c_str(), &after), 0);
    // Rewriting in place keeps the inode, while a rename would bring in the inode of the new file.
    EXPECT_EQ(after.st_ino, before.st_ino) << "replaced, not rewritten";
    EXPECT_EQ(Listing(Config()), "tq.ini;");
}

// The configuration folders the writer creates are its owner's alone (the XDG rule); a folder
// that exists keeps its mode.
TEST_F(ProfileWrite, CreatedFoldersAreTheOwnersOnly) {
    ASSERT_EQ(::chmod(Root().c_str(), 0755), 0);
    const fs::path config = Root() / "new" / "config";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // With a mask of 022 a folder made with mode 0777 would come out as 0755. The 0700 expected
    // below thus has to come from the writer and not from a strict mask of whoever runs the test.
    const mode_t mask = ::umask(022);
    EXPECT_TRUE(WritePrivateProfileString("TQ", "SplashOn", "1", "tq.ini"));
    ::umask(mask);
    EXPECT_EQ(fs::status(Root() / "new").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(config).permissions(), fs::perms::owner_all);
    // The root folder was there before the write, so it keeps 0755.
    EXPECT_EQ(fs::status(Root()).permissions() & fs::perms::all, static_cast<fs::perms>(0755));
    EXPECT_EQ(ReadText(config / "tq.ini"), "[TQ]\nSplashOn=1\n");
}

// Two programs writing the same settings file at once: each write reads, changes and writes
// under the lock, so every key either wrote is there at the end. Without it, one program's
// rename overwrites a file read before the other's change, and keys are lost.
TEST_F(ProfileWrite, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int kRounds = 60;
    std::vector<pid_t> writers;
    // The prefixes give the two writers separate keys, A0 to A59 and B0 to B59, so a missing key
    // means a lost update and not a value overwritten on purpose.
    for (const char* prefix : {"A", "B"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool all = true;
            for (int i = 0; i < kRounds; ++i) {
                // The write stands left of the "&&", so it is still carried out after an earlier
                // one has failed; the other order would skip the remaining rounds.
                all = WritePrivateProfileString("TQ", prefix + std::to_string(i), "1", "tq.ini") &&
                      all;
            }
            ::_exit(all ? 0 : 1);
        }
        writers.push_back(child);
    }
    // Both children must have ended before the keys are counted, or writes still to come would be
    // taken for lost ones.
    for (const pid_t child : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
    }
    int lost = 0;
    for (const char* prefix : {"A", "B"}) {
        for (int i = 0; i < kRounds; ++i) {
            // The default 0 differs from the written 1, so an absent key counts as lost.
            lost +=
                GetPrivateProfileInt("TQ", prefix + std::to_string(i), 0, "tq.ini") == 1 ? 0 : 1;
        }
    }
    EXPECT_EQ(lost, 0) << "keys lost of " << 2 * kRounds;
    EXPECT_EQ(Listing(Config()), "tq.ini;");
}

// A write that runs out of room part-way (a file-size limit stands in for a full disk, and
// holds for root too) fails and leaves the old file as it was, with no temporary file behind.
TEST_F(ProfileWrite, FullDiskKeepsOldFile) {
    const std::string before = "[TQ]\nCentCheck=0\n";
    WriteText(IniFile(), before);
    // The limit and the ignored signal apply to a process and would hamper the tests that follow,
    // so they are set in a child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process when the limit is passed. Ignored, it lets the
        // write call fail with an error, which is the path under test.
        std::signal(SIGXFSZ, SIG_IGN);
        // The old text has 17 bytes and the new one would have 32, so the limit of 8 is reached in
        // the middle of the write.
        const rlimit limit{8, 8};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The exit status is turned round: 0 stands for the refused write that is wanted here.
        const bool written = WritePrivateProfileString("TQ", "SamplesCheck", "1", "tq.ini");
        ::_exit(written ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status to judge, so that case stops the test first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reported success";
    EXPECT_EQ(ReadText(IniFile()), before);
    EXPECT_EQ(Listing(Config()), "tq.ini;");
}

// ---- reading a text

class ProfileStringTest : public TempConfigFolder {};

TEST_F(ProfileStringTest, ReadsTheValueAsWritten) {
    // Sections and keys differ in case from the calls below, one value has blanks before it, and
    // one line ends in CRLF among plain ones. None of this may show in the texts returned.
    WriteText(IniFile(), "[TQ]\nSplashOn=1\n[values]\nbarsig=  7/8\nBpm=128.5\r\nEmpty=\n");
    EXPECT_EQ(GetPrivateProfileString("Values", "BarSig", "tq.ini"), "7/8");
    EXPECT_EQ(GetPrivateProfileString("VALUES", "bpm", "tq.ini"), "128.5");
    // An empty value is a value; the two calls after it give nullopt, for a key that stands in
    // another section and for a section that does not exist.
    EXPECT_EQ(GetPrivateProfileString("Values", "Empty", "tq.ini"), "");
    EXPECT_EQ(GetPrivateProfileString("Values", "SplashOn", "tq.ini"), std::nullopt);
    EXPECT_EQ(GetPrivateProfileString("Other", "Bpm", "tq.ini"), std::nullopt);
}

TEST_F(ProfileStringTest, WrittenTextReadsBack) {
    EXPECT_EQ(GetPrivateProfileString("Values", "Bpm", "tq.ini"), std::nullopt) << "no file";
    ASSERT_TRUE(WritePrivateProfileString("Values", "Bpm", "1882893", "tq.ini"));
    EXPECT_EQ(GetPrivateProfileString("Values", "Bpm", "tq.ini"), "1882893");
    // A name leading out of the folder reads like a missing file, even though the key was just
    // written under the bare name.
    EXPECT_EQ(GetPrivateProfileString("Values", "Bpm", "../tq.ini"), std::nullopt);
}

// Several keys in one write: every value goes in, or with one that would break the file's
// lines, none does.
TEST_F(ProfileStringTest, SeveralValuesGoInTogetherOrNotAtAll) {
    WriteText(IniFile(), "[TQ]\nSplashOn=1\n[Values]\nBpm=120\n");
    const ProfileValue values[] = {{"Bpm", "128"}, {"BarSig", "7/8"}, {"Delay", ""}};
    ASSERT_TRUE(WritePrivateProfileStrings("Values", values, "tq.ini"));
    // Bpm is changed where it stands, and the two new keys follow in the order of the array. Delay
    // is written although its value is empty.
    EXPECT_EQ(ReadText(IniFile()), "[TQ]\nSplashOn=1\n[Values]\nBpm=128\nBarSig=7/8\nDelay=\n");

    // The valid Bpm comes first on purpose: a writer that stored values one by one would have put
    // 90 in the file before it met the broken BarSig.
    const ProfileValue broken[] = {{"Bpm", "90"}, {"BarSig", "3/4\n[TQ]"}};
    EXPECT_FALSE(WritePrivateProfileStrings("Values", broken, "tq.ini"));
    EXPECT_EQ(GetPrivateProfileString("Values", "Bpm", "tq.ini"), "128");
}

} // namespace
} // namespace tq
