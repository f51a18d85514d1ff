// Settings files the program did not write itself: named pipes and devices, write-protected
// files, a byte-order mark, dangling links, very large files, and files changed between reads.
#include "settings/ProfileFile.h"

#include "ChildProcess.h"
#include "support/RowName.h"
#include "support/SettingsFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tq {
namespace {

namespace fs = std::filesystem;
using test::ChildResult;
using test::RowName;
using test::RunInChild;
using test::TempConfigFolder;

int ReadCent(int defaultValue = 7) {
    return GetPrivateProfileInt("TQ", "CentCheck", defaultValue, "tq.ini");
}

bool WriteCent(const char* value) {
    return WritePrivateProfileString("TQ", "CentCheck", value, "tq.ini");
}

mode_t FileType(const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// ---- files that are not regular files: read as missing, never waited on, never written

struct SpecialFileRow {
    const char* name;
    void (*make)(const fs::path& file, const fs::path& root);
};

const SpecialFileRow kSpecialFiles[] = {
    {"NamedPipe", [](const fs::path& file, const fs::path&) { ::mkfifo(file.c_str(), 0644); }},
    {"LinkToNamedPipe",
     [](const fs::path& file, const fs::path& root) {
         ::mkfifo((root / "pipe").c_str(), 0644);
         fs::create_symlink(root / "pipe", file);
     }},
    {"LinkToDevice",
     [](const fs::path& file, const fs::path&) { fs::create_symlink("/dev/null", file); }},
};

class SpecialFile : public TempConfigFolder,
                    public ::testing::WithParamInterface<SpecialFileRow> {};

TEST_P(SpecialFile, ReadsDefaultsNeverBlocksNeverWritten) {
    GetParam().make(IniFile(), Root());
    const mode_t type = FileType(IniFile());
    ASSERT_NE(type, 0u);
    // In a child with a time limit: a read that waits for a pipe's writer fails the test
    // instead of hanging it.
    const ChildResult result =
        RunInChild([] { return ReadCent() == 7 && !WriteCent("1") && ReadCent() == 7; }, false,
                   std::chrono::seconds(5));
    EXPECT_EQ(result, ChildResult::Passed);
    EXPECT_EQ(FileType(IniFile()), type);
    EXPECT_EQ(Listing(Config()), "tq.ini;");
}

INSTANTIATE_TEST_SUITE_P(ProfileFile, SpecialFile, ::testing::ValuesIn(kSpecialFiles), RowName{});

// ---- write permission on the file itself

struct PermissionRow {
    const char* name;
    bool ownedByWriter;
    mode_t mode;
    bool written;
};

class FilePermission : public TempConfigFolder,
                       public ::testing::WithParamInterface<PermissionRow> {};

// Run as an unprivileged user (the tests often run as root, for whom permission bits do not
// count) with a folder that user may write: only the file's own permission decides.
TEST_P(FilePermission, OnlyAWritableFileIsReplaced) {
    const PermissionRow& row = GetParam();
    const std::string before = "[TQ]\nCentCheck=0\n";
    WriteText(IniFile(), before);
    ASSERT_EQ(::chmod(Root().c_str(), 0755), 0);
    ASSERT_TRUE(test::GiveToUnprivileged(Config().c_str()));
    if (row.ownedByWriter) {
        ASSERT_TRUE(test::GiveToUnprivileged(IniFile().c_str()));
    } else if (::geteuid() != 0) {
        GTEST_SKIP() << "a file of another owner needs root to set up";
    }
    ASSERT_EQ(::chmod(IniFile().c_str(), row.mode), 0);

    const bool written = row.written;
    const ChildResult result =
        RunInChild([written] { return ReadCent() == 0 && WriteCent("1") == written; }, true);
    if (result == ChildResult::NoUnprivilegedUser) {
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    }
    EXPECT_EQ(result, ChildResult::Passed);
    EXPECT_EQ(ReadText(IniFile()), row.written ? "[TQ]\nCentCheck=1\n" : before);
    EXPECT_EQ(fs::status(IniFile()).permissions(), static_cast<fs::perms>(row.mode));
    EXPECT_EQ(Listing(Config()), "tq.ini;");
}

INSTANTIATE_TEST_SUITE_P(ProfileFile, FilePermission,
                         ::testing::Values(PermissionRow{"Writable", true, 0644, true},
                                           PermissionRow{"WriteProtected", true, 0444, false},
                                           PermissionRow{"OtherOwnersFile", false, 0644, false}),
                         RowName{});

// ---- a UTF-8 byte-order mark before the first section

class ByteOrderMark : public TempConfigFolder {};

TEST_F(ByteOrderMark, ReadPassesOverIt) {
    WriteText(IniFile(), "\xEF\xBB\xBF[TQ]\r\nCentCheck=0\r\n");
    EXPECT_EQ(ReadCent(1), 0);
}

TEST_F(ByteOrderMark, WriteKeepsItAndTheOneSection) {
    WriteText(IniFile(), "\xEF\xBB\xBF[TQ]\r\nCentCheck=0\r\n");
    EXPECT_TRUE(WriteCent("1"));
    EXPECT_TRUE(WritePrivateProfileString("TQ", "SplashOn", "1", "tq.ini"));
    EXPECT_EQ(ReadText(IniFile()), "\xEF\xBB\xBF[TQ]\r\nCentCheck=1\r\nSplashOn=1\r\n");
    EXPECT_EQ(ReadCent(), 1);
}

// ---- a link whose target does not exist yet

struct DanglingLinkRow {
    const char* name;
    const char* linkText;
    const char* written; // the file the write creates, under the test's root; null: none
};

class DanglingLink : public TempConfigFolder,
                     public ::testing::WithParamInterface<DanglingLinkRow> {};

TEST_P(DanglingLink, WrittenThroughLinkKept) {
    const DanglingLinkRow& row = GetParam();
    fs::create_directory(Root() / "dotfiles");
    // Absolute targets are written relative to the test's root.
    const std::string text = row.linkText;
    const fs::path link = text.starts_with("ROOT/") ? Root() / text.substr(5) : fs::path(text);
    fs::create_symlink(link, IniFile());
    // A second link in the chain, for the row that uses it.
    fs::create_symlink(Root() / "dotfiles" / "tq.ini", Config() / "second.ini");
    fs::create_symlink("tq.ini", Config() / "loop.ini");

    EXPECT_EQ(WriteCent("1"), row.written != nullptr);
    EXPECT_TRUE(fs::is_symlink(IniFile()));
    EXPECT_EQ(fs::read_symlink(IniFile()), link);
    if (row.written != nullptr) {
        EXPECT_EQ(ReadText(Root() / row.written), "[TQ]\nCentCheck=1\n");
        EXPECT_EQ(ReadCent(), 1);
    } else {
        EXPECT_FALSE(fs::exists(Root() / "absent"));
        EXPECT_EQ(ReadCent(), 7);
    }
    EXPECT_EQ(Listing(Root() / "dotfiles"), row.written != nullptr ? "tq.ini;" : "");
}

INSTANTIATE_TEST_SUITE_P(
    ProfileFile, DanglingLink,
    ::testing::Values(DanglingLinkRow{"AbsoluteTarget", "ROOT/dotfiles/tq.ini", "dotfiles/tq.ini"},
                      DanglingLinkRow{"RelativeTarget", "../dotfiles/tq.ini", "dotfiles/tq.ini"},
                      DanglingLinkRow{"ChainOfLinks", "second.ini", "dotfiles/tq.ini"},
                      DanglingLinkRow{"TargetFolderMissing", "ROOT/absent/tq.ini", nullptr},
                      DanglingLinkRow{"LoopOfLinks", "loop.ini", nullptr}),
    RowName{});

// ---- files over 1 MiB are not ours: defaults apply and they are never replaced

// "[TQ]\nCentCheck=0\n" followed by comment lines, size bytes in all.
std::string LargeSettings(std::size_t size) {
    std::string text = "[TQ]\nCentCheck=0\n";
    const std::string line = "; " + std::string(61, 'x') + "\n"; // 64 bytes
    while (text.size() + line.size() <= size) {
        text += line;
    }
    text += std::string(size - text.size(), ';');
    return text;
}

constexpr std::size_t kMiB = 1024 * 1024;

class LargeFile : public TempConfigFolder {};

TEST_F(LargeFile, OneMiBIsRead) {
    WriteText(IniFile(), LargeSettings(kMiB));
    ASSERT_EQ(fs::file_size(IniFile()), kMiB);
    EXPECT_EQ(ReadCent(1), 0);
}

TEST_F(LargeFile, OverOneMiBReadsDefaultsAndIsKept) {
    const std::string before = LargeSettings(kMiB + 1);
    WriteText(IniFile(), before);
    EXPECT_EQ(ReadCent(1), 1);
    EXPECT_FALSE(WriteCent("1"));
    EXPECT_TRUE(ReadText(IniFile()) == before) << "the large file was changed";
    EXPECT_EQ(Listing(Config()), "tq.ini;");
}

// A write that would take the file over the limit would make it unreadable from then on.
TEST_F(LargeFile, WriteThatWouldPassOneMiBIsRefused) {
    const std::string before = LargeSettings(kMiB - 4);
    WriteText(IniFile(), before);
    EXPECT_FALSE(WritePrivateProfileString("TQ", "SplashOn", "1", "tq.ini"));
    EXPECT_TRUE(ReadText(IniFile()) == before) << "the large file was changed";
    EXPECT_TRUE(WriteCent("1")) << "a change within the limit";
    EXPECT_EQ(ReadCent(), 1);
}

// ---- the file is read again only when it has changed

// A modification time well past the file system's clock step, as for a file written long before
// the program started.
constexpr timespec kOld{1'700'000'000, 0};

void SetModified(const fs::path& file, timespec when) {
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// Writes the file's content; mode "r+" rewrites an existing file in place, keeping its inode.
void Put(const fs::path& file, const std::string& text, const char* mode = "r+") {
    std::FILE* out = std::fopen(file.c_str(), mode);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(::ftruncate(::fileno(out), 0), 0);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), out), text.size());
    ASSERT_EQ(std::fclose(out), 0);
}

ino_t Inode(const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

class ReadAgain : public TempConfigFolder {};

// The content changed behind an unchanged device, inode, size and modification time: the text
// kept from the last read is still used, so the file was not read again.
TEST_F(ReadAgain, UnchangedFileIsNotReadAgain) {
    WriteText(IniFile(), "[TQ]\nCentCheck=0\n");
    SetModified(IniFile(), kOld);
    EXPECT_EQ(ReadCent(), 0);
    const ino_t inode = Inode(IniFile());
    Put(IniFile(), "[TQ]\nCentCheck=2\n");
    SetModified(IniFile(), kOld);
    ASSERT_EQ(Inode(IniFile()), inode);
    EXPECT_EQ(ReadCent(), 0);
    EXPECT_EQ(ReadCent(), 0);
}

// A file modified within the last moments may change again within the same clock step of the
// file system, so its stamp does not yet tell: it is read every time.
TEST_F(ReadAgain, RecentFileIsReadEveryTime) {
    WriteText(IniFile(), "[TQ]\nCentCheck=0\n");
    struct stat info {};
    ASSERT_EQ(::stat(IniFile().c_str(), &info), 0);
    EXPECT_EQ(ReadCent(), 0);
    Put(IniFile(), "[TQ]\nCentCheck=2\n");
    SetModified(IniFile(), info.st_mtim);
    EXPECT_EQ(ReadCent(), 2);
}

struct ChangeRow {
    const char* name;
    void (*change)(const fs::path& file);
    int value;
};

class ReadAgainChanged : public ReadAgain, public ::testing::WithParamInterface<ChangeRow> {};

TEST_P(ReadAgainChanged, ChangedFileIsReadAgain) {
    WriteText(IniFile(), "[TQ]\nCentCheck=0\n");
    SetModified(IniFile(), kOld);
    EXPECT_EQ(ReadCent(), 0);
    GetParam().change(IniFile());
    EXPECT_EQ(ReadCent(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    ProfileFile, ReadAgainChanged,
    ::testing::Values(ChangeRow{"Size",
                                [](const fs::path& file) {
                                    Put(file, "[TQ]\nCentCheck=22\n");
                                    SetModified(file, kOld);
                                },
                                22},
                      ChangeRow{"ModificationTime",
                                [](const fs::path& file) {
                                    Put(file, "[TQ]\nCentCheck=2\n");
                                    SetModified(file, {kOld.tv_sec, 1});
                                },
                                2},
                      ChangeRow{"Inode",
                                [](const fs::path& file) {
                                    const fs::path other = file.parent_path() / "other";
                                    Put(other, "[TQ]\nCentCheck=2\n", "w");
                                    SetModified(other, kOld);
                                    fs::rename(other, file);
                                },
                                2},
                      ChangeRow{"WrittenByTheProgram", [](const fs::path&) { WriteCent("3"); }, 3},
                      ChangeRow{"Removed", [](const fs::path& file) { fs::remove(file); }, 7}),
    RowName{});

} // namespace
} // namespace tq
