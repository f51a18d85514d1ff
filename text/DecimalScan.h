// The number syntax of a field's text: an optional sign, digits with at most one ".", and an
// optional exponent (e, E, d or D, an optional sign, digits).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tq::detail {

// The longest beginning of a text that forms a number, taken apart.
struct ScannedDecimal {
    bool found = false;              // false: no beginning forms a number, and nothing is consumed
    bool negative = false;           // a "-" sign was read
    std::size_t end = 0;             // the position just after the number
    std::string_view integerDigits;  // the digits before the point
    std::string_view fractionDigits; // the digits after the point
    int64_t exponent = 0;            // the exponent's value, clamped to +-kExponentLimit
};

// Exponents beyond this are clamped: far outside the double range, yet safe to add to lengths.
inline constexpr int64_t kExponentLimit = 1'000'000'000'000;

ScannedDecimal ScanDecimal(std::string_view text);

// Spaces and tabs, the only blanks a field's number may have around it.
constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The position of the first character at or after pos that is not a blank.
std::size_t SkipBlanks(std::string_view text, std::size_t pos);

} // namespace tq::detail
