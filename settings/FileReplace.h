// Whole-file reading and atomic replacement of a small file, so that a crash or a full disk
// leaves either the old or the new content, never a mix.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tq {

// Settings files are small; a larger file is not one of ours and is left alone.
inline constexpr std::size_t kMaxFileSize = std::size_t{1} << 20;

enum class ReadStatus { Read, Unchanged, Missing, Failed };

// What tells one version of a file from another without reading it.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};

    bool operator==(const FileStamp& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

struct FileText {
    ReadStatus status = ReadStatus::Failed;
    std::string text; // the content when status is Read
    FileStamp stamp;  // the file's stamp when status is Read or Unchanged
};

// Reads a whole regular file of at most kMaxFileSize bytes. Missing means the file (or a folder
// above it) does not exist; anything else that is not such a file, a named pipe or a device
// included, is Failed, and nothing ever waits on it. When the file's stamp equals *known, the
// status is Unchanged and nothing is read.
FileText ReadWholeFile(const std::filesystem::path& file, const FileStamp* known = nullptr);

// The system calls a replacement makes, in their order. Replacing them lets a test fail each
// step in turn.
class ReplaceSteps {
public:
    virtual ~ReplaceSteps() = default;
    // Creates the temporary file.
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual ssize_t Write(int fd, const void* data, std::size_t size);
    // Flushes the temporary file's content to the disk.
    virtual int Sync(int fd);
    virtual int Rename(const char* from, const char* to);
    // Flushes the folder (open on fd), making the rename itself durable.
    virtual int SyncFolder(int fd);
};

// Replaces file by content: writes a new file in the same folder, flushes it to the disk and
// renames it over the old one, keeping the old file's permissions. The folder must exist. An
// existing file is replaced only when it is a regular file the user may write. On failure the
// old file is untouched and no temporary file is left behind.
bool ReplaceFile(const std::filesystem::path& file, std::string_view content, ReplaceSteps& steps);
bool ReplaceFile(const std::filesystem::path& file, std::string_view content);

} // namespace tq
