#include "settings/FileReplace.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq {

namespace {

namespace fs = std::filesystem;

// Closes a descriptor when the scope ends unless it was handed over.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int Get() const { return m_fd; }
    // Closes now and reports whether the close succeeded (it can report a failed write).
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool WriteAll(ReplaceSteps& steps, int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = steps.Write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A new, exclusively created file next to the target; its name starts with a dot so that it
// stays out of sight if the process dies before the rename.
int CreateTemporary(ReplaceSteps& steps, const fs::path& file, fs::path& temporary) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = file.parent_path() /
                    ("." + file.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                     std::to_string(counter.fetch_add(1)));
        const int fd = steps.Open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Makes the rename itself durable; a failure here does not undo the replacement, which has
// happened, so it is not reported.
void SyncFolder(ReplaceSteps& steps, const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        steps.SyncFolder(fd);
        ::close(fd);
    }
}

FileStamp StampOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

} // namespace

int ReplaceSteps::Open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}
ssize_t ReplaceSteps::Write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}
int ReplaceSteps::Sync(int fd) {
    return ::fsync(fd);
}
int ReplaceSteps::Rename(const char* from, const char* to) {
    return ::rename(from, to);
}
int ReplaceSteps::SyncFolder(int fd) {
    return ::fsync(fd);
}

FileText ReadWholeFile(const fs::path& file, const FileStamp* known) {
    FileText result;
    // O_NONBLOCK: opening a named pipe must not wait for a writer. The type is then checked on
    // the open descriptor, so nothing can be swapped in between.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
        return result;
    }
    Descriptor descriptor(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uintmax_t>(info.st_size) > kMaxFileSize) {
        return result;
    }
    result.stamp = StampOf(info);
    if (known != nullptr && result.stamp == *known) {
        result.status = ReadStatus::Unchanged;
        return result;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.text.clear();
            return result;
        }
        if (got == 0) {
            break;
        }
        result.text.append(buffer, static_cast<std::size_t>(got));
        if (result.text.size() > kMaxFileSize) { // grown since the size was taken
            result.text.clear();
            return result;
        }
    }
    result.status = ReadStatus::Read;
    return result;
}

bool ReplaceFile(const fs::path& file, std::string_view content, ReplaceSteps& steps) {
    struct stat old {};
    const bool hadFile = ::stat(file.c_str(), &old) == 0;
    if (hadFile && !S_ISREG(old.st_mode)) {
        return false;
    }
    // The folder's permissions would allow the rename; a write-protected file is kept anyway,
    // as its owner asked.
    if (hadFile && ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
        return false;
    }

    fs::path temporary;
    const int fd = CreateTemporary(steps, file, temporary);
    if (fd < 0) {
        return false;
    }
    Descriptor descriptor(fd);
    bool ok = true;
    if (hadFile) {
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    }
    ok = ok && WriteAll(steps, fd, content) && steps.Sync(fd) == 0;
    ok = descriptor.Close() && ok;
    ok = ok && steps.Rename(temporary.c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(steps, file.parent_path());
    return true;
}

bool ReplaceFile(const fs::path& file, std::string_view content) {
    ReplaceSteps system;
    return ReplaceFile(file, content, system);
}

bool RewriteFile(const fs::path& file, std::string_view content) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    Descriptor descriptor(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t written =
            ::pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    bool ok = ::ftruncate(fd, static_cast<off_t>(content.size())) == 0;
    ok = ::fsync(fd) == 0 && ok;
    return descriptor.Close() && ok;
}

bool CreateFolders(const fs::path& folder) {
    fs::path path;
    for (const fs::path& part : folder) {
        path /= part;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string LockFileName(const fs::path& file) {
    return file.filename().string() + ".lock";
}

FileLock::FileLock(const fs::path& file) {
    const fs::path lockFile = file.parent_path() / LockFileName(file);
    m_fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (m_fd < 0) {
        return;
    }
    // Another writer holds it for a millisecond or so; one that holds it for seconds is stuck.
    constexpr int kTries = 3000;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_held = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return;
        }
        const timespec pause{0, 1'000'000};
        ::nanosleep(&pause, nullptr);
    }
}

FileLock::~FileLock() {
    if (m_fd >= 0) {
        ::close(m_fd); // lets go of the lock
    }
}

} // namespace tq
