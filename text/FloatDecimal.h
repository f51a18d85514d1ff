// The exact decimal form a float's display starts from: its value rounded to 17 significant
// digits, ties to even, computed with integer arithmetic only.
#pragma once

#include <cstdint>

namespace tq::detail {

struct Decimal17 {
    uint64_t digits; // 17 significant digits, in [10^16, 10^17)
    int exponent;    // decimal exponent of the first digit: value ~ d.dddd * 10^exponent
};

// The value mantissa * 2^binaryExponent (mantissa in [1, 2^24), binaryExponent in
// [-149, 104]: every finite nonzero float magnitude) rounded to 17 significant digits.
Decimal17 RoundTo17Digits(uint32_t mantissa, int binaryExponent);

struct Decimal6 {
    uint32_t digits; // 6 significant digits, in [10^5, 10^6)
    int exponent;    // decimal exponent of the first digit
};

// The display's six digits: the first six of the 17, rounded up when the seventh digit alone is
// 5 to 9 (so a value exactly halfway rounds away from zero), a carry out of the first digit
// making the exponent one larger.
Decimal6 RoundToSixDigits(Decimal17 value);

} // namespace tq::detail
