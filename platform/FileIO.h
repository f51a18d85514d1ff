// Reading a file by name, as the bitmap reader does: open (with the bare-name search), seek from
// the start, read, close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// Where a bare file name (one without a folder) is looked for.
struct FileSearchPlaces {
    std::string programFolder; // folder of the running executable; empty when unknown
    bool hasXdgDataDirs = false;
    std::string xdgDataDirs; // $XDG_DATA_DIRS as it stands
};

// The places of the running program and its environment.
FileSearchPlaces CurrentSearchPlaces();

// The paths tried for `name`, in order. A name with a folder is only tried as given. A bare name
// is tried in the program's own folder, the installation's data folder (<prefix>/share/tq/ for a
// program in <prefix>/bin), then each absolute $XDG_DATA_DIRS folder + "tq/"
// ("/usr/local/share/:/usr/share/" when the variable is unset or empty). Never in the current
// folder or on $PATH: a folder of downloaded samples the program is started from, or one a
// careless $PATH names, must not be able to put its own picture or help page in the program's.
std::vector<std::string> FileCandidates(std::string_view name, const FileSearchPlaces& places);

// A file open for reading. Only regular files are opened; a directory or a device counts as a
// file that can't be opened. Closed by Close or at the end of its life.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens the first candidate of FileCandidates(name, CurrentSearchPlaces()) that can be
    // opened; false when none can (or name is null or empty).
    bool Open(const char* name);
    // Moves to `offset` bytes from the start; the new position, or -1 on failure.
    std::int64_t Seek(std::uint64_t offset);
    // Reads up to buffer.size() bytes; the number read, fewer at the end of the file or on error.
    std::size_t Read(std::span<std::uint8_t> buffer);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

private:
    bool OpenPath(const std::string& path);

    int m_fd = -1;
};

} // namespace tq
