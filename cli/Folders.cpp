/*
 * Turns a list of names into a list of files by walking the folders among them, with stat deciding
 * what each name is. One Lister serves the whole call and writes straight into the returned
 * listing, so files keep the order of the names given and the counters add up over all folders.
 * Folder starts a walk, Read sorts and classifies one folder's entries and calls itself for
 * sub-folders, and Take applies the extension test. The set of device and inode pairs is what ends
 * a link loop.
 */
#include "cli/Folders.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

namespace tq::cli {

namespace {

using FolderId = std::pair<dev_t, ino_t>;

// The slash is added only when missing: "kits" and "kits/" both give "kits/a.wav".
std::string Joined(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

// ASCII letters only, so the result does not hang on the locale and the bytes of UTF-8 names pass
// unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only the part after the last dot counts: "kick.old.WAV" is tested as "wav". The entries of
// extensions must be lower case and without the dot, since only the name's side is lowered.
bool IsSoundName(std::string_view name, const std::vector<std::string>& extensions) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return false;
    }
    std::string extension{name.substr(dot + 1)};
    std::ranges::transform(extension, extension.begin(), Lower);
    return std::ranges::find(extensions, extension) != extensions.end();
}

class Lister {
public:
    Lister(bool recursive, const std::vector<std::string>& extensions, FolderListing& listing)
        : m_recursive(recursive), m_extensions(extensions), m_listing(listing) {}

    void Folder(const std::string& folder, FolderId id) {
        // Emptied for each name given, so a folder named twice is listed twice. Its own id goes in
        // first, so a link inside that leads back to it counts as a loop.
        m_read.clear();
        m_read.insert(id);
        Read(folder);
    }

private:
    // The names in a folder, in byte order; none, with the reason noted, when it cannot be read.
    std::vector<std::string> Names(const std::string& folder) {
        std::vector<std::string> names;
        // Closed on every return, and before Read goes deeper, so a deep tree does not hold one
        // open folder per level.
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
        if (!dir) {
            m_listing.errors.push_back(folder + ": the folder cannot be read (" +
                                       std::strerror(errno) + ")");
            return names;
        }
        // readdir returns null both at the end and on failure, and only errno tells them apart, so
        // it must be zero before each call. Names read before a failure are kept.
        errno = 0;
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                names.emplace_back(name);
            }
            errno = 0;
        }
        if (errno != 0) {
            m_listing.errors.push_back(folder + ": the folder could not be read to its end (" +
                                       std::strerror(errno) + ")");
        }
        std::ranges::sort(names);
        return names;
    }

    void Read(const std::string& folder) {
        for (const std::string& name : Names(folder)) {
            const std::string path = Joined(folder, name);
            // Tested before stat, so a hidden folder is never entered, even when recursive.
            if (name.front() == '.') {
                ++m_listing.hidden;
                continue;
            }
            struct stat status {};
            // A link is followed; one that leads nowhere is a sound file's name that cannot be
            // read (reported as such), or no sound file.
            if (::stat(path.c_str(), &status) != 0) {
                Take(name, path);
                continue;
            }
            if (S_ISDIR(status.st_mode)) {
                // The insert below tests and records in one step, before the folder is read, so
                // links deeper down are caught too. If link "a" leads to its neighbour "b", the
                // files are listed under "a" and "b" itself is counted in loops.
                if (!m_recursive) {
                    ++m_listing.subFolders;
                } else if (!m_read.insert({status.st_dev, status.st_ino}).second) {
                    ++m_listing.loops;
                } else {
                    Read(path);
                }
            } else if (S_ISREG(status.st_mode)) {
                Take(name, path);
            } else {
                ++m_listing.notSound; // a pipe, a socket or a device holds no sound file
            }
        }
    }

    void Take(const std::string& name, const std::string& path) {
        if (IsSoundName(name, m_extensions)) {
            m_listing.files.push_back(path);
        } else {
            ++m_listing.notSound;
        }
    }

    bool m_recursive;
    const std::vector<std::string>& m_extensions;
    FolderListing& m_listing;
    std::set<FolderId> m_read; // the folders of this name read so far: each is read once
};

bool IsFolder(const std::string& name, struct stat& status) {
    return ::stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

bool AnyFolder(const std::vector<std::string>& names) {
    return std::ranges::any_of(names, [](const std::string& name) {
        struct stat status {};
        return IsFolder(name, status);
    });
}

FolderListing ListFolders(const std::vector<std::string>& names, bool recursive,
                          const std::vector<std::string>& extensions) {
    FolderListing listing;
    Lister lister(recursive, extensions, listing);
    for (const std::string& name : names) {
        struct stat status {};
        if (IsFolder(name, status)) {
            lister.Folder(name, {status.st_dev, status.st_ino});
        } else {
            // Kept without an extension test, even when nothing of that name exists.
            listing.files.push_back(name);
        }
    }
    return listing;
}

} // namespace tq::cli
