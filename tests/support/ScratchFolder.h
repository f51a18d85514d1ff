// A fresh folder under the temporary folder for a test's files, removed with everything in it
// at the end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace tq::test {

class ScratchFolder {
public:
    ScratchFolder(); // throws when no folder can be made: the test then fails at once
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path File(const std::string& name) const { return m_path / name; }
    // Writes a file into the folder and returns its full path.
    std::string Write(const std::string& name, std::span<const std::uint8_t> bytes) const;

private:
    std::filesystem::path m_path;
};

} // namespace tq::test
