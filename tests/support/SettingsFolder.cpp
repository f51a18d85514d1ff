/*
 * Redirects the settings location through environment variables, which belong to the whole
 * process, so two of these objects must be destroyed in reverse order of creation. The constructor
 * saves the old values before changing them, and the destructor restores them before it deletes
 * the folder. The free functions read and write whole files for the tests.
 */
#include "support/SettingsFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tq::test {

namespace {

// An unset variable gives nullopt and one set to nothing gives an empty string, so Restore can
// tell them apart.
std::optional<std::string> Saved(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void Restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

} // namespace

SettingsFolder::SettingsFolder(std::string_view iniText)
    : m_savedXdg(Saved("XDG_CONFIG_HOME")), m_savedHome(Saved("HOME")) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tq-settings-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "no temporary folder for the settings";
        // m_root stays empty and the environment unchanged; the destructor then has no folder to
        // remove.
        return;
    }
    m_root = pattern;
    m_config = m_root / "config";
    // Only the config folder is made; HOME names a path that does not exist yet.
    std::filesystem::create_directory(m_config);
    ::setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
    ::setenv("HOME", (m_root / "home").c_str(), 1);
    if (!iniText.empty()) {
        WriteText(IniFile(), iniText);
    }
}

SettingsFolder::~SettingsFolder() {
    Restore("XDG_CONFIG_HOME", m_savedXdg);
    Restore("HOME", m_savedHome);
    if (m_root.empty()) {
        return;
    }
    // A test may have taken the folder's permissions away.
    std::error_code ignored;
    // Without its owner permissions the folder could not be listed or emptied, and remove_all
    // would leave it behind.
    std::filesystem::permissions(m_config, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_root, ignored);
}

std::string SettingsFolder::IniText() const {
    return ReadText(IniFile());
}

void SettingsFolder::PointBelowAFile() {
    // No folder can exist below a plain file, so this fails even for root, whom permission bits
    // would not stop. Config() and IniFile() keep naming the original folder.
    WriteText(m_root / "file", "");
    ::setenv("XDG_CONFIG_HOME", (m_root / "file" / "config").c_str(), 1);
}

void WriteText(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    EXPECT_TRUE(out.good()) << file;
}

std::string ReadText(const std::filesystem::path& file) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names come in the order the file system gives, which is unspecified; a folder that cannot be
// opened throws.
std::string Listing(const std::filesystem::path& folder) {
    std::ostringstream names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The settings writer's lock file stays for good beside the file; it is no leftover.
        if (entry.path().filename() != "tq.ini.lock") {
            names << entry.path().filename().string() << ';';
        }
    }
    return names.str();
}

} // namespace tq::test
