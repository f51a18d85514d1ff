// Names derived from the program file: the application name (caption of every message box) and
// the help file path.
//
// The file name is what follows the last folder separator; its extension, when it has one, is
// the text from its last "." on. Only a "." inside the file name counts: on this system folders
// such as ".local" carry dots and programs usually have no extension, so cutting the whole path
// at its last "." first would give an empty or wrong name. A leading "." (a hidden file) is part
// of the name, not an extension.
#include "platform/Application.h"

#include <string>

namespace tq {

namespace {

// Backslash and colon are kept as separators so that a path written the other platform's way
// still gives the name its users expect ("C:\Tools\calc.exe" -> "calc").
constexpr std::string_view kSeparators = "/\\:";

std::size_t FileNameStart(std::string_view path) {
    const std::size_t last = path.find_last_of(kSeparators);
    return last == std::string_view::npos ? 0 : last + 1;
}

// Position of the extension's "." within path, or npos when the file name has none.
std::size_t ExtensionStart(std::string_view path) {
    const std::size_t nameStart = FileNameStart(path);
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || dot <= nameStart) {
        return std::string_view::npos;
    }
    return dot;
}

std::string g_applicationName;
std::string g_helpFilePath;

} // namespace

std::string ApplicationNameFromPath(std::string_view programPath) {
    const std::size_t nameStart = FileNameStart(programPath);
    const std::size_t dot = ExtensionStart(programPath);
    const std::size_t end = dot == std::string_view::npos ? programPath.size() : dot;
    return std::string(programPath.substr(nameStart, end - nameStart));
}

std::string HelpPathFromPath(std::string_view programPath) {
    const std::size_t dot = ExtensionStart(programPath);
    std::string path(
        programPath.substr(0, dot == std::string_view::npos ? programPath.size() : dot));
    path += ".HLP";
    return path;
}

const std::string& ApplicationName() {
    return g_applicationName;
}

const std::string& HelpFilePath() {
    return g_helpFilePath;
}

void SetProgramPath(std::string_view programPath) {
    g_applicationName = ApplicationNameFromPath(programPath);
    g_helpFilePath = HelpPathFromPath(programPath);
}

} // namespace tq
