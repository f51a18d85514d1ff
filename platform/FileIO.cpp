/*
 * Turns a file name into an ordered list of paths, opens the first that proves to be a regular
 * file, and serves seeks and reads from its descriptor. InputFile::Open gathers the search places
 * afresh on each call, lets FileCandidates build the list and hands each path to OpenPath. The
 * descriptor, -1 while nothing is open, is the object's whole state. Open drops the old file
 * before looking, so a failed Open leaves none open.
 */
#include "FileIO.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq {
namespace {

// Splits a colon-separated list of folders, dropping empty entries.
std::vector<std::string> SplitFolders(std::string_view list) {
    std::vector<std::string> folders;
    std::size_t start = 0;
    // Equality allows a last, empty piece after a trailing colon: "a:" gives "a", then start = end
    // = 2 adds nothing and start = 3 ends the loop.
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string_view::npos) {
            end = list.size();
        }
        if (end > start) {
            folders.emplace_back(list.substr(start, end - start));
        }
        start = end + 1;
    }
    return folders;
}

std::string Join(std::string folder, std::string_view name) {
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    folder += name;
    return folder;
}

} // namespace

FileSearchPlaces CurrentSearchPlaces() {
    FileSearchPlaces places;
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        places.programFolder = exe.parent_path().string();
    }
    if (const char* xdg = std::getenv("XDG_DATA_DIRS")) {
        places.hasXdgDataDirs = true;
        places.xdgDataDirs = xdg;
    }
    return places;
}

std::vector<std::string> FileCandidates(std::string_view name, const FileSearchPlaces& places) {
    if (name.empty()) {
        return {};
    }
    if (name.find('/') != std::string_view::npos) {
        return {std::string(name)};
    }
    std::vector<std::string> candidates;
    if (!places.programFolder.empty()) {
        candidates.push_back(Join(places.programFolder, name));
        // The parent of the program's folder is the prefix: /usr/bin gives /usr, hence
        // /usr/share/tq/.
        const std::filesystem::path prefix =
            std::filesystem::path(places.programFolder).parent_path();
        candidates.push_back(Join((prefix / "share" / "tq").string(), name));
    }
    const std::string_view xdg = places.hasXdgDataDirs && !places.xdgDataDirs.empty()
                                     ? std::string_view(places.xdgDataDirs)
                                     : std::string_view("/usr/local/share/:/usr/share/");
    for (const std::string& folder : SplitFolders(xdg)) {
        // front() needs a non-empty string, which SplitFolders guarantees.
        if (folder.front() == '/') { // relative entries are not valid in this list
            candidates.push_back(Join(Join(folder, "tq"), name));
        }
    }
    return candidates;
}

InputFile::~InputFile() {
    Close();
}

bool InputFile::Open(const char* name) {
    Close();
    if (name == nullptr) {
        return false;
    }
    for (const std::string& path : FileCandidates(name, CurrentSearchPlaces())) {
        if (OpenPath(path)) {
            return true;
        }
    }
    return false;
}

bool InputFile::OpenPath(const std::string& path) {
    // Non-blocking while looking, so that a named pipe can't stall the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    // Checking the open descriptor, not the path, means the file examined is the very one kept.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    m_fd = fd;
    return true;
}

std::int64_t InputFile::Seek(std::uint64_t offset) {
    // off_t is signed, so an offset above INT64_MAX would turn negative in the cast.
    if (m_fd < 0 || offset > static_cast<std::uint64_t>(INT64_MAX)) {
        return -1;
    }
    const off_t position = ::lseek(m_fd, static_cast<off_t>(offset), SEEK_SET);
    return position < 0 ? -1 : static_cast<std::int64_t>(position);
}

std::size_t InputFile::Read(std::span<std::uint8_t> buffer) {
    if (m_fd < 0) {
        return 0;
    }
    std::size_t done = 0;
    // One read may deliver less than asked, so this repeats until the buffer is full, the file
    // ends or an error occurs; a signal's interruption is simply retried.
    while (done < buffer.size()) {
        const ssize_t got = ::read(m_fd, buffer.data() + done, buffer.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void InputFile::Close() {
    // Resetting to -1 makes repeated calls harmless, as when the destructor follows an explicit
    // Close.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace tq
