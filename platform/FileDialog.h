// The desktop's file dialog, for choosing one existing file to open.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// One entry of the dialog's type list: its name and the file name patterns it shows ("*.wav").
struct FileTypeFilter {
    std::string name;
    std::vector<std::string> patterns;
};

// Runs the dialog modally over the program window in front, which is disabled meanwhile and
// active again afterwards. The first filter is the one chosen at the start. The dialog starts in
// `startFolder`, or in the user's home folder when that is empty or no longer a folder. Returns
// the chosen file's path, or none when the user cancels.
std::optional<std::string> ChooseFileToOpen(std::string_view caption,
                                            std::span<const FileTypeFilter> filters,
                                            std::string_view startFolder = {});

} // namespace tq
