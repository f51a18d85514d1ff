// The text of an initialization file: "[section]" lines followed by "key=value" lines. Finds a
// key's value and produces the text with one value replaced, leaving every other byte alone. A
// UTF-8 byte-order mark in front of the first line is passed over, and kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tq::ini {

// The value of key in section, after its leading blanks and without the line ending; nullopt
// when the section or the key is missing. Names compare without regard to ASCII case; the first
// section and the first key of that name count.
std::optional<std::string_view> FindValue(std::string_view text, std::string_view section,
                                          std::string_view key);

// The integer value of a text as the profile reader takes it: leading blanks skipped, then the
// leading decimal digits; 0 when the text does not begin with a digit, INT_MAX when the digits
// stand for more.
int LeadingInteger(std::string_view value);

// Names and values that can be written without changing the file's structure: no line breaks,
// no NUL, no brackets or equals signs where they would start a section or end a key, no blanks
// at the ends of names (they would be lost on reading).
bool IsWritableSection(std::string_view section);
bool IsWritableKey(std::string_view key);
bool IsWritableValue(std::string_view value);

// text with key's value in section set to value: an existing key is changed in place, a new key
// goes after the last non-blank line of its section, a new section goes at the end. New lines
// take the file's own line ending (CRLF when its first line ends so).
std::string WithValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value);

} // namespace tq::ini
