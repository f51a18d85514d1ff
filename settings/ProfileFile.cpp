#include "settings/ProfileFile.h"

#include "settings/FileReplace.h"
#include "settings/IniText.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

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
// link's target, so the link survives the replacement.
std::optional<fs::path> WriteTarget(const fs::path& file) {
    std::error_code error;
    if (!fs::is_symlink(file, error)) {
        return file;
    }
    fs::path target = fs::canonical(file, error);
    if (error) {
        return std::nullopt;
    }
    return target;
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
    const FileText content = ReadWholeFile(file);
    if (content.status != ReadStatus::Read) {
        return defaultValue;
    }
    const std::optional<std::string_view> value = ini::FindValue(content.text, section, key);
    return value ? ini::LeadingInteger(*value) : defaultValue;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view fileName) {
    if (!ini::IsWritableSection(section) || !ini::IsWritableKey(key) ||
        !ini::IsWritableValue(value)) {
        return false;
    }
    const fs::path resolved = ResolveProfilePath(fileName);
    if (resolved.empty()) {
        return false;
    }
    const std::optional<fs::path> file = WriteTarget(resolved);
    if (!file) {
        return false;
    }
    // A file that exists but cannot be read is not overwritten: its other lines would be lost.
    const FileText old = ReadWholeFile(*file);
    if (old.status == ReadStatus::Failed) {
        return false;
    }
    return ReplaceFile(*file, ini::WithValue(old.text, section, key, value));
}

} // namespace tq
