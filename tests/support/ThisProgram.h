// The test program's own file: the dialog suites name their message boxes after it, as the
// program's start-up does with its own file.
#pragma once

#include <filesystem>
#include <string>

namespace tq::test {

inline std::string ThisProgramPath() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

} // namespace tq::test
