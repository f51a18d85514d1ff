// File names (and messages holding them) as they are shown in the window or printed on a
// terminal. A name may hold any byte but "/" and NUL: an escape sequence in a name would drive
// the terminal, a newline would split a report line. Control characters (C0, DEL and the C1
// range) become C-style escapes ("\n", "\t", "\x1b", "\u009b") and bytes that are not valid UTF-8
// become "\xNN"; everything else, backslashes included, stays as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tq {

std::string EscapeControls(std::string_view text);

// Length of the valid UTF-8 sequence at the start of text, or 0 when it is not one (overlong
// forms and surrogates are not valid).
std::size_t Utf8SequenceLength(std::string_view text);

// Whether the whole text is valid UTF-8.
bool IsValidUtf8(std::string_view text);

} // namespace tq
