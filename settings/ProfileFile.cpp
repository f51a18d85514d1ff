#include "settings/ProfileFile.h"

#include "settings/FileReplace.h"
#include "settings/IniText.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <span>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace tq {

namespace {

namespace fs = std::filesystem;

bool IsBareFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::optional<fs::path> ConfigFolder() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        return fs::path(xdg);
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return fs::path(home) / ".config";
    }
    return std::nullopt;
}

// A settings file kept as a link into another folder (as dotfile managers do) is written at the
// link's target, so the link survives the replacement. A link whose target does not exist yet
// is followed too: the target is created when its folder exists. nullopt for a loop of links.
std::optional<fs::path> WriteTarget(fs::path file) {
    constexpr int kMaxLinks = 40; // as many as the system follows in one path
    for (int link = 0; link < kMaxLinks; ++link) {
        struct stat info {};
        if (::lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return file;
        }
        std::error_code error;
        const fs::path target = fs::read_symlink(file, error);
        if (error) {
            return std::nullopt;
        }
        file = file.parent_path() / target; // an absolute target replaces the whole path
    }
    return std::nullopt;
}

// The last text read from a settings file. Paints read "SplashOn" again and again; the file is
// read only when its stamp differs from the one kept here.
class ReadCache {
public:
    // The file's text, or null when it is missing or unreadable.
    const std::string* Read(const fs::path& file) {
        const bool trusted = file == m_file && m_text.status == ReadStatus::Read && !Racy();
        FileText now = ReadWholeFile(file, trusted ? &m_text.stamp : nullptr);
        if (now.status == ReadStatus::Unchanged) {
            return &m_text.text;
        }
        m_file = file;
        m_text = std::move(now);
        ::clock_gettime(CLOCK_REALTIME, &m_readAt);
        return m_text.status == ReadStatus::Read ? &m_text.text : nullptr;
    }

    void Forget() { m_file.clear(); }

private:
    // A file changed again within the clock step of the file system can keep its stamp; a
    // stamp is trusted only once the file was older than that margin when it was read.
    bool Racy() const {
        constexpr time_t kMarginSeconds = 2;
        const timespec& modified = m_text.stamp.modified;
        return modified.tv_sec + kMarginSeconds > m_readAt.tv_sec ||
               (modified.tv_sec + kMarginSeconds == m_readAt.tv_sec &&
                modified.tv_nsec >= m_readAt.tv_nsec);
    }

    fs::path m_file;
    FileText m_text;
    timespec m_readAt{};
};

ReadCache& Cache() {
    static ReadCache cache;
    return cache;
}

} // namespace

fs::path ResolveProfilePath(std::string_view fileName) {
    if (!IsBareFileName(fileName)) {
        return {};
    }
    const std::optional<fs::path> folder = ConfigFolder();
    if (!folder) {
        return {};
    }
    return *folder / fs::path(std::string(fileName));
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         std::string_view fileName) {
    const fs::path file = ResolveProfilePath(fileName);
    if (file.empty()) {
        return defaultValue;
    }
    const std::string* text = Cache().Read(file);
    if (text == nullptr) {
        return defaultValue;
    }
    const std::optional<std::string_view> value = ini::FindValue(*text, section, key);
    return value ? ini::LeadingInteger(*value) : defaultValue;
}

std::optional<std::string> GetPrivateProfileString(std::string_view section, std::string_view key,
                                                   std::string_view fileName) {
    const fs::path file = ResolveProfilePath(fileName);
    if (file.empty()) {
        return std::nullopt;
    }
    const std::string* text = Cache().Read(file);
    if (text == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::string_view> value = ini::FindValue(*text, section, key);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view fileName) {
    const ProfileValue one{key, value};
    return WritePrivateProfileStrings(section, std::span(&one, 1), fileName);
}

bool WritePrivateProfileStrings(std::string_view section, std::span<const ProfileValue> values,
                                std::string_view fileName) {
    if (!ini::IsWritableSection(section)) {
        return false;
    }
    for (const ProfileValue& value : values) {
        if (!ini::IsWritableKey(value.key) || !ini::IsWritableValue(value.value)) {
            return false;
        }
    }
    const fs::path resolved = ResolveProfilePath(fileName);
    if (resolved.empty()) {
        return false;
    }
    if (!CreateFolders(resolved.parent_path())) {
        return false;
    }
    const std::optional<fs::path> file = WriteTarget(resolved);
    if (!file) {
        return false;
    }
    // Read, changed and written under the lock: another program's change that came in between
    // is in what is read here, and stays.
    const FileLock lock(*file);
    // A file that exists but cannot be read (too large, not a regular file, not permitted) is
    // not overwritten: its other lines would be lost.
    const FileText old = ReadWholeFile(*file);
    if (old.status == ReadStatus::Failed) {
        return false;
    }
    // Nor is a file written that would be too large to be read back.
    std::string text = old.text;
    for (const ProfileValue& value : values) {
        text = ini::WithValue(text, section, value.key, value.value);
    }
    if (text.size() > kMaxFileSize) {
        return false;
    }
    Cache().Forget();
    // A folder where no new file can be made, with a file the user may write: the file is
    // rewritten in place instead of replaced.
    const fs::path folder = file->parent_path().empty() ? fs::path(".") : file->parent_path();
    if (old.status == ReadStatus::Read &&
        ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0 &&
        ::faccessat(AT_FDCWD, file->c_str(), W_OK, AT_EACCESS) == 0) {
        return RewriteFile(*file, text);
    }
    return ReplaceFile(*file, text);
}

} // namespace tq
