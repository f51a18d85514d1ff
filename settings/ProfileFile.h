// The two operations of the platform's private profile service, on initialization files kept in
// the user's configuration folder.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tq {

// Where a profile file of that bare name lives: $XDG_CONFIG_HOME/<name> when XDG_CONFIG_HOME is
// set to an absolute path, else $HOME/.config/<name>. Empty when the name is not a bare file name
// (empty, ".", "..", or containing '/' or NUL) or no folder can be found, so a name can never
// reach outside the configuration folder.
std::filesystem::path ResolveProfilePath(std::string_view fileName);

// The integer value of key in section of the file: leading blanks skipped, then the leading
// decimal digits (0 when the value does not begin with a digit, INT_MAX when it is larger).
// defaultValue when the file, the section or the key is missing or the file cannot be read (not
// a regular file, or larger than 1 MiB). Section and key names compare without regard to ASCII
// case. The file is read again only when it has changed (device, inode, size, modification
// time); reads in between take the text kept from the last one.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         std::string_view fileName);

// The text of key's value in section of the file, after its leading blanks; nullopt when the
// file, the section or the key is missing or the file cannot be read. Names compare as above.
std::optional<std::string> GetPrivateProfileString(std::string_view section, std::string_view key,
                                                   std::string_view fileName);

// Sets key in section of the file to value, creating the folder (0700), the file, the section and
// the key as needed and keeping every other line as it was. The read and the write happen under
// an advisory lock, so two programs writing at once both keep their change. The file is replaced
// atomically: on failure (or a name or value that would break the file's lines) it is left as it
// was and the result is false. In a folder where no new file can be made, a file the user may
// write is rewritten in place. A file that cannot be read, that the user may not write, or that is
// not a regular file is never replaced. A symbolic link is kept and its target written, created
// when missing if its folder exists.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view fileName);

// One key and the value it is set to.
struct ProfileValue {
    std::string_view key;
    std::string_view value;
};

// Sets each key of section to its value as WritePrivateProfileString does, all in one read and
// one write of the file: either every value is written or none is.
bool WritePrivateProfileStrings(std::string_view section, std::span<const ProfileValue> values,
                                std::string_view fileName);

} // namespace tq
