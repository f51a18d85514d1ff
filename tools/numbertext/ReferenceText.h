// Slow, independent references for the number text, built on the C library in the "C" locale:
// what FloatToFieldText must write and what FloatFromFieldText must read back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tq::verify {

// The display text of the float with these bits, from the C library's exact "%.16e"
// (17 significant digits, rounded to nearest) followed by the seventh-digit rule and the layout.
std::string ReferenceDisplay(uint32_t bits);

// The bits of the float a field's text reads as, from strtod: the nearest double, read as 0
// below the smallest normal double, then rounded to the nearest float; std::nullopt where the
// text is rejected. Meant for the texts the display writes.
std::optional<uint32_t> ReferenceRead(const std::string& text);

} // namespace tq::verify
