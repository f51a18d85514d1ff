#include "text/NumberText.h"

#include "text/DecimalScan.h"
#include "text/DecimalToDouble.h"
#include "text/FloatDecimal.h"
#include "text/NotFiniteText.h"

#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

namespace tq {
namespace {

using detail::IsBlank;
using detail::IsDigit;
using detail::SkipBlanks;

// The character a read remembers after the leading blanks: a zero is accepted only from a text
// that starts with the digit "0".
bool StartsWithZeroDigit(std::string_view text, std::size_t pos) {
    return pos < text.size() && text[pos] == '0';
}

bool OnlyBlanksFrom(std::string_view text, std::size_t pos) {
    return SkipBlanks(text, pos) == text.size();
}

// The second rounding of a read number: double to the nearest float, ties to even, infinity
// beyond the float range (spelled out, since the language leaves an out-of-range conversion
// undefined).
float NearestFloat(double value) {
    // Halfway between the largest float and 2^128; ties go to the even neighbour, 2^128.
    constexpr double kOverflow = 0x1.ffffffp127;
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const double magnitude = std::fabs(value);
    if (magnitude >= kOverflow) {
        return value < 0 ? -kInfinity : kInfinity;
    }
    if (magnitude > FLT_MAX) {
        return value < 0 ? -FLT_MAX : FLT_MAX;
    }
    return static_cast<float>(value);
}

// Writes the six significant digits q (in [10^5, 10^6)) of a value d.ddddd * 10^exponent by the
// display rule's layout; returns the end.
char* WriteSixDigits(char* out, uint32_t q, int exponent) {
    std::array<char, 6> d{};
    for (int i = 5; i >= 0; --i) {
        d[static_cast<std::size_t>(i)] = static_cast<char>('0' + q % 10);
        q /= 10;
    }
    int used = 6; // digits left after removing trailing zeros
    while (used > 1 && d[static_cast<std::size_t>(used - 1)] == '0') {
        --used;
    }
    if (exponent < -4 || exponent >= 6) {
        *out++ = d[0];
        if (used > 1) {
            *out++ = '.';
            for (int i = 1; i < used; ++i) {
                *out++ = d[static_cast<std::size_t>(i)];
            }
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int x = exponent < 0 ? -exponent : exponent;
        *out++ = static_cast<char>('0' + x / 100);
        *out++ = static_cast<char>('0' + x / 10 % 10);
        *out++ = static_cast<char>('0' + x % 10);
        return out;
    }
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = 0; i < -exponent - 1; ++i) {
            *out++ = '0';
        }
        for (int i = 0; i < used; ++i) {
            *out++ = d[static_cast<std::size_t>(i)];
        }
        return out;
    }
    for (int i = 0; i <= exponent; ++i) {
        *out++ = d[static_cast<std::size_t>(i)];
    }
    if (used > exponent + 1) {
        *out++ = '.';
        for (int i = exponent + 1; i < used; ++i) {
            *out++ = d[static_cast<std::size_t>(i)];
        }
    }
    return out;
}

} // namespace

std::optional<float> FloatFromFieldText(std::string_view text) {
    const std::size_t start = SkipBlanks(text, 0);
    const detail::ScannedDecimal number = detail::ScanDecimal(text.substr(start));
    const double value = number.found ? detail::DecimalToDouble(number) : 0.0;
    if (value == 0.0 && !StartsWithZeroDigit(text, start)) {
        return std::nullopt;
    }
    if (!OnlyBlanksFrom(text, start + number.end)) {
        return std::nullopt;
    }
    return NearestFloat(value);
}

std::optional<int32_t> IntFromFieldText(std::string_view text) {
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    const std::size_t start = SkipBlanks(text, 0);
    std::size_t pos = start;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t digitsBegin = pos;
    int64_t magnitude = 0; // stops growing once past the int32 range
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        if (magnitude <= kMax + 1) {
            magnitude = magnitude * 10 + (text[pos] - '0');
        }
    }
    if (pos == digitsBegin) {
        pos = start; // no digits: nothing is consumed
    }
    const int64_t value =
        negative ? (-magnitude < kMin ? kMin : -magnitude) : (magnitude > kMax ? kMax : magnitude);
    if (value == 0 && !StartsWithZeroDigit(text, start)) {
        return std::nullopt;
    }
    if (!OnlyBlanksFrom(text, pos)) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

std::string FloatToFieldText(float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const bool negative = (bits >> 31) != 0;
    const uint32_t biased = (bits >> 23) & 0xFF;
    const uint32_t fraction = bits & 0x7FFFFF;
    if (biased == 0xFF) {
        return detail::NotFiniteText(bits, detail::InvalidOperationNanBits());
    }
    if (biased == 0 && fraction == 0) {
        return "0";
    }
    std::array<char, 32> buffer{};
    char* out = buffer.data();
    if (negative) {
        *out++ = '-';
    }
    // A whole number below 2^31 in magnitude is written with all its digits, so that a byte count
    // such as 1882893 reads back as itself (below 10^6 the six-digit rule writes the same text).
    if (biased >= 127 && biased < 127 + 31) {
        const int shift = 150 - static_cast<int>(biased); // mantissa bits below the binary point
        const uint32_t mantissa = fraction | (uint32_t{1} << 23);
        if (shift <= 0 || (mantissa & ((uint32_t{1} << shift) - 1)) == 0) {
            const uint32_t whole = shift > 0 ? mantissa >> shift : mantissa << -shift;
            out = std::to_chars(out, buffer.data() + buffer.size(), whole).ptr;
            return std::string(buffer.data(), out);
        }
    }
    // value = mantissa * 2^binaryExponent exactly
    const uint32_t mantissa = biased == 0 ? fraction : (fraction | (uint32_t{1} << 23));
    const int binaryExponent = biased == 0 ? -149 : static_cast<int>(biased) - 150;
    const detail::Decimal6 six =
        detail::RoundToSixDigits(detail::RoundTo17Digits(mantissa, binaryExponent));

    out = WriteSixDigits(out, six.digits, six.exponent);
    return std::string(buffer.data(), out);
}

std::string IntToFieldText(int32_t value) {
    std::array<char, 16> buffer{};
    const auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), r.ptr);
}

} // namespace tq
