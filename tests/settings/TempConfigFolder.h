// Test fixture: points XDG_CONFIG_HOME (and HOME) at a fresh temporary folder for each test and
// puts both back afterwards, so no test touches the user's real settings.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace tq::test {

// Tests that derive from this work on IniFile(): WriteText prepares it, the code under test reads
// or writes it, ReadText checks the bytes. The environment belongs to the whole process, so two
// such tests must not run at once in one process.
class TempConfigFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved first because googletest calls TearDown even after a fatal failure here; an empty
        // saved value would make Restore unset the user's variable.
        m_savedXdg = Saved("XDG_CONFIG_HOME");
        m_savedHome = Saved("HOME");
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tq-settings-test-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so pattern must be writable and afterwards holds
        // the real folder name.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_config = m_root / "config";
        std::filesystem::create_directory(m_config);
        ::setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
        ::setenv("HOME", (m_root / "home").c_str(), 1);
    }

    void TearDown() override {
        Restore("XDG_CONFIG_HOME", m_savedXdg);
        Restore("HOME", m_savedHome);
        std::error_code ignored;
        // A test may have taken permissions off the folder; without them remove_all could not
        // delete its contents.
        std::filesystem::permissions(m_config, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_root, ignored);
    }

    const std::filesystem::path& Root() const { return m_root; }
    const std::filesystem::path& Config() const { return m_config; }
    std::filesystem::path IniFile() const { return m_config / "tq.ini"; }

    static void WriteText(const std::filesystem::path& file, const std::string& text) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        ASSERT_TRUE(out.good()) << file;
    }

    // A file that cannot be opened reads as "", the same as an empty one.
    static std::string ReadText(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The names in a folder, to see that no temporary file is left behind.
    static std::string Listing(const std::filesystem::path& folder) {
        // Each name ends in ';', so a lone tq.ini gives "tq.ini;" and an empty folder "". The
        // order of several names is unspecified.
        std::ostringstream names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names << entry.path().filename().string() << ';';
        }
        return names.str();
    }

private:
    static std::optional<std::string> Saved(const char* name) {
        // Copied at once, since a later setenv may invalidate the pointer from getenv.
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

    std::optional<std::string> m_savedXdg;
    std::optional<std::string> m_savedHome;
    std::filesystem::path m_root;
    std::filesystem::path m_config;
};

} // namespace tq::test
