// Whole-file reading and atomic replacement of a small file, so that a crash or a full disk
// leaves either the old or the new content, never a mix.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tq {

enum class ReadStatus { Read, Missing, Failed };

struct FileText {
    ReadStatus status = ReadStatus::Failed;
    std::string text; // the content when status is Read
};

// Reads a whole regular file. Missing means the file (or a folder above it) does not exist.
FileText ReadWholeFile(const std::filesystem::path& file);

// Replaces file by content: writes a new file in the same folder, flushes it to the disk and
// renames it over the old one, keeping the old file's permissions. Creates the folder when it
// does not exist. On failure the old file is untouched and no temporary file is left behind.
bool ReplaceFile(const std::filesystem::path& file, std::string_view content);

} // namespace tq
