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

// Rewrites an existing regular file in place, for a folder where no new file can be made: the
// new content, complete in memory, is written over the old from the start, the rest cut off,
// and the file flushed. Not atomic (a crash part-way leaves a mix), so only for that case.
bool RewriteFile(const std::filesystem::path& file, std::string_view content);

// Creates the missing folders of path, each readable by its owner only (0700), as the XDG rule
// asks of the configuration folder; the folders that exist are left as they are.
bool CreateFolders(const std::filesystem::path& folder);

// An advisory lock (flock) held for one read-change-write of a settings file, so that two
// programs writing at once both keep their change. It is taken on a lock file beside the file
// ("<name>.lock"), which outlives every replacement of the file; where none can be made (a
// read-only folder, where the file is rewritten in place) on the file itself. Waits up to a few
// seconds for a holder, then goes on without the lock rather than not at all.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

// The name of a file's lock file in the same folder.
std::string LockFileName(const std::filesystem::path& file);

} // namespace tq
