// The program's string resources, looked up by number.
#pragma once

#include <string_view>

namespace tq {

// The text of string resource `id`; empty when the program has no such string.
std::string_view LoadResourceString(unsigned id);

} // namespace tq
