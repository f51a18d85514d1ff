/*
 * Writes floats as text and reads them back through the C library's snprintf and strtod, doing the
 * six-digit rounding on characters. Floats go in and out as bit patterns, so each not-a-number
 * pattern can be told apart. Display settles the special values and whole numbers first, and only
 * the rest go through rounding and layout.
 */
#include "tools/numbertext/ReferenceText.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace tq::verify {
namespace {

float FloatFromBits(uint32_t bits) {
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

uint32_t BitsFromFloat(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

std::string NotFinite(uint32_t bits) {
    const bool negative = (bits & 0x80000000u) != 0;
    const uint32_t payload = bits & 0x007FFFFFu;
    std::string text = negative ? "-" : "";
    if (payload == 0) {
        return text + "1.#INF";
    }
    if ((payload & 0x00400000u) == 0) {
        return text + "1.#SNAN";
    }
    // Only the pattern 0xFFC00000 gets this text, so the test has to come before the general quiet
    // case.
    if (negative && payload == 0x00400000u) {
        return "-1.#IND";
    }
    return text + "1.#QNAN";
}

} // namespace

std::string ReferenceDisplay(uint32_t bits) {
    const float value = FloatFromBits(bits);
    if (!std::isfinite(value)) {
        return NotFinite(bits);
    }
    // Negative zero compares equal too, so it is written without a sign.
    if (value == 0.0f) {
        return "0";
    }
    // Whole numbers below 2^31 in magnitude: every digit, by the C library's own "%.0f".
    const double wide = static_cast<double>(value);
    // A double holds every float exactly, so the whole-number test is exact and "%.0f" has nothing
    // to round.
    if (std::fabs(wide) < 2147483648.0 && std::trunc(wide) == wide) {
        char whole[32];
        std::snprintf(whole, sizeof whole, "%.0f", wide);
        return whole;
    }
    // "d.dddddddddddddddde+XX": 17 digits of the magnitude, then its exponent.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.16e", std::fabs(static_cast<double>(value)));
    char digits[18];
    digits[0] = buffer[0];
    std::memcpy(digits + 1, buffer + 2, 16);
    digits[17] = '\0';
    // With no sign in front, the point is at index 1, the "e" at 18 and the exponent's sign at 19,
    // so "-05" reads as -5.
    int exponent = std::atoi(buffer + 19);

    // Six digits by the seventh alone, carrying as far as needed.
    char six[7];
    std::memcpy(six, digits, 6);
    six[6] = '\0';
    // 999999.5 has 5 as its seventh digit and six nines before it, so it becomes "100000" with
    // exponent 6 and is then laid out as "1e+006". The carry therefore has to precede the choice
    // of layout.
    if (digits[6] >= '5') {
        int i = 5;
        while (i >= 0 && six[i] == '9') {
            six[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++six[i];
        } else {
            std::memcpy(six, "100000", 6);
            ++exponent;
        }
    }
    int kept = 6;
    while (kept > 1 && six[kept - 1] == '0') {
        --kept;
    }
    const std::string significant(six, static_cast<std::size_t>(kept));

    std::string text = value < 0 ? "-" : "";
    if (exponent < -4 || exponent >= 6) {
        text += significant.substr(0, 1);
        if (kept > 1) {
            text += "." + significant.substr(1);
        }
        char tail[16];
        std::snprintf(tail, sizeof tail, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return text + tail;
    }
    if (exponent < 0) {
        return text + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') +
               significant;
    }
    // The integer part needs the untrimmed digits: 120000.25 keeps only "12" after trimming, but
    // must show "120000".
    const std::string all = std::string(six, 6);
    std::string integerPart = all.substr(0, static_cast<std::size_t>(exponent) + 1);
    std::string fraction = exponent + 1 < kept
                               ? significant.substr(static_cast<std::size_t>(exponent) + 1)
                               : std::string();
    text += integerPart;
    if (!fraction.empty()) {
        text += "." + fraction;
    }
    return text;
}

std::optional<uint32_t> ReferenceRead(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    double d = std::strtod(begin, &end);
    if (end == begin || *end != '\0') {
        return std::nullopt;
    }
    // Doubles below the normal range count as zero, so "1e-310" is rejected by the next test,
    // while "0.1e-309" reads as 0.
    if (std::fabs(d) < DBL_MIN) {
        d = 0.0;
    }
    if (d == 0.0 && text[0] != '0') {
        return std::nullopt;
    }
    // Overflow in strtod gives an infinity, which also lands here, so "1e999" reads as infinity.
    if (std::fabs(d) > FLT_MAX) {
        // Only the largest float and beyond can be at stake; decide by the midpoint 2^128 - 2^103.
        const bool infinite = std::fabs(d) >= 0x1.ffffffp127;
        const float magnitude = infinite ? std::numeric_limits<float>::infinity() : FLT_MAX;
        return BitsFromFloat(d < 0 ? -magnitude : magnitude);
    }
    return BitsFromFloat(static_cast<float>(d));
}

} // namespace tq::verify
