// A settings folder of the test's own. While the object lives, XDG_CONFIG_HOME (and HOME) point
// at a fresh temporary folder; afterwards both are put back and the folder is removed, so no test
// touches the user's real settings.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tq::test {

class SettingsFolder {
public:
    // With tq.ini holding `iniText`; no settings file when the text is empty.
    explicit SettingsFolder(std::string_view iniText = {});
    ~SettingsFolder();
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    const std::filesystem::path& Root() const { return m_root; }     // HOME is Root()/home
    const std::filesystem::path& Config() const { return m_config; } // XDG_CONFIG_HOME
    std::filesystem::path IniFile() const { return m_config / "tq.ini"; }
    std::string IniText() const; // empty when there is no file

    // Points XDG_CONFIG_HOME below a plain file: a folder that can be neither read nor made.
    void PointBelowAFile();

private:
    std::optional<std::string> m_savedXdg;
    std::optional<std::string> m_savedHome;
    std::filesystem::path m_root;
    std::filesystem::path m_config;
};

// Whole files as text, and a folder's names ("a;b;") to see that no temporary file is left.
void WriteText(const std::filesystem::path& file, std::string_view text);
std::string ReadText(const std::filesystem::path& file);
// The names in a folder, each followed by ";" (the settings lock file left out).
std::string Listing(const std::filesystem::path& folder);

// The same folder as the fixture of a test that works on the settings file.
class TempConfigFolder : public ::testing::Test {
protected:
    const std::filesystem::path& Root() const { return m_folder.Root(); }
    const std::filesystem::path& Config() const { return m_folder.Config(); }
    std::filesystem::path IniFile() const { return m_folder.IniFile(); }

    static void WriteText(const std::filesystem::path& file, const std::string& text) {
        test::WriteText(file, text);
    }
    static std::string ReadText(const std::filesystem::path& file) { return test::ReadText(file); }
    static std::string Listing(const std::filesystem::path& folder) {
        return test::Listing(folder);
    }

private:
    SettingsFolder m_folder;
};

} // namespace tq::test
