// Number text: how the numbers of the records are written into fields and read back from them.
// Plain functions of text and numbers, the same whatever the user's locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tq {

// Reads a field's text as a 32-bit float: blanks (spaces, tabs) around an optionally signed
// decimal number with "." as the point and an optional e/E/d/D exponent. Rounds to the nearest
// double, then to the nearest float. Empty text, anything else around the number, and a zero
// whose text does not start with the digit "0" are rejected (std::nullopt).
std::optional<float> FloatFromFieldText(std::string_view text);

// Reads a field's text as a 32-bit signed integer: blanks around an optionally signed run of
// decimal digits, saturating at the int32 limits. Rejected like FloatFromFieldText.
std::optional<int32_t> IntFromFieldText(std::string_view text);

// Writes a float: a whole number of magnitude below 2^31 with all its digits ("1882893");
// any other value with six significant digits, in fixed form from 0.0001 to below 1000000 and
// in exponent form "1.23457e+006" otherwise; "1.#INF", "1.#QNAN" and the like for the values that
// are not finite, and "-1.#IND" for the not-a-number this machine's invalid operations give.
std::string FloatToFieldText(float value);

// Writes an integer in decimal, "-" in front when negative.
std::string IntToFieldText(int32_t value);

} // namespace tq
