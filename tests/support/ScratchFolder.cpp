/*
 * Makes a uniquely named folder with mkdtemp, writes test files into it and deletes the whole tree
 * on destruction.
 */
#include "support/ScratchFolder.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace tq::test {

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tq-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so afterwards `pattern` holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("no scratch folder under " + pattern);
    }
    m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
    // With an error code remove_all reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string ScratchFolder::Write(const std::string& name,
                                 std::span<const std::uint8_t> bytes) const {
    const std::filesystem::path file = m_path / name;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return file.string();
}

} // namespace tq::test
