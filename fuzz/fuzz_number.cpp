// Fuzz target: the number text against a reference of its own. Every input is read as a field's
// text by FloatFromFieldText and IntFromFieldText and by a reference built on the C library's
// strtod/strtoll and the acceptance rules; both must accept the same texts and give the same
// bits. The input's first and last four bytes are also taken as a float, written by
// FloatToFieldText and read back.
#include "text/NumberText.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cfenv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The C library's readers in the "C" locale, whatever locale the process runs in.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    return pos;
}

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsDigit(text[pos])) {
        ++pos;
    }
    return pos;
}

// The longest beginning of text that is a number: [+-] digits with at most one "." and at least
// one digit, then an optional exponent [eEdD][+-]digits. cText is that number spelled for the C
// library (exponent letter "e"); end is 0 when no beginning is a number.
struct Match {
    std::size_t end = 0;
    std::string cText;
};

Match LongestNumber(std::string_view text) {
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        ++pos;
    }
    const std::size_t integerEnd = SkipDigits(text, pos);
    std::size_t digits = integerEnd - pos;
    pos = integerEnd;
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t fractionEnd = SkipDigits(text, pos + 1);
        digits += fractionEnd - pos - 1;
        pos = fractionEnd;
    }
    if (digits == 0) {
        return {};
    }
    Match match;
    match.cText = std::string(text.substr(0, pos));
    if (pos < text.size() && std::strchr("eEdD", text[pos]) != nullptr && text[pos] != '\0') {
        std::size_t exponent = pos + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        const std::size_t exponentEnd = SkipDigits(text, exponent);
        if (exponentEnd > exponent) {
            match.cText += 'e';
            match.cText += text.substr(pos + 1, exponentEnd - pos - 1);
            pos = exponentEnd;
        }
    }
    match.end = pos;
    return match;
}

double StrtodIn(int roundingMode, const std::string& text) {
    std::fesetround(roundingMode);
    const double value = strtod_l(text.c_str(), nullptr, CLocale());
    std::fesetround(FE_TONEAREST);
    return value;
}

// The first rounding: the nearest double, except that a magnitude below 2^-1022 is 0. Rounding
// toward zero keeps a magnitude below that bound below it, so the truncated read tells.
double ReferenceDouble(const std::string& cText) {
    const double nearest = StrtodIn(FE_TONEAREST, cText);
    const double truncated = StrtodIn(FE_TOWARDZERO, cText);
    if (std::fabs(truncated) < DBL_MIN) {
        return std::copysign(0.0, nearest);
    }
    return nearest;
}

// The second rounding, double to float, by the C library's float reader on the double's exact
// hexadecimal spelling (it rounds to nearest, ties to even, and overflows to infinity).
float ReferenceFloat(double value) {
    char hex[64];
    std::snprintf(hex, sizeof hex, "%a", value);
    return strtof_l(hex, nullptr, CLocale());
}

bool StartsWithZero(std::string_view text, std::size_t pos) {
    return pos < text.size() && text[pos] == '0';
}

std::optional<float> ReferenceFloatFromText(std::string_view text) {
    const std::size_t start = SkipBlanks(text, 0);
    const Match number = LongestNumber(text.substr(start));
    const double value = number.end > 0 ? ReferenceDouble(number.cText) : 0.0;
    if (value == 0.0 && !StartsWithZero(text, start)) {
        return std::nullopt;
    }
    if (SkipBlanks(text, start + number.end) != text.size()) {
        return std::nullopt;
    }
    return ReferenceFloat(value);
}

std::optional<std::int32_t> ReferenceIntFromText(std::string_view text) {
    const std::size_t start = SkipBlanks(text, 0);
    std::size_t pos = start;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        ++pos;
    }
    const std::size_t digitsEnd = SkipDigits(text, pos);
    long long value = 0;
    std::size_t end = start; // without digits nothing is consumed
    if (digitsEnd > pos) {
        // strtoll saturates at the 64-bit limits; the int32 limits are applied below.
        const std::string digits(text.substr(start, digitsEnd - start));
        value = strtoll_l(digits.c_str(), nullptr, 10, CLocale());
        value = std::clamp<long long>(value, INT32_MIN, INT32_MAX);
        end = digitsEnd;
    }
    if (value == 0 && !StartsWithZero(text, start)) {
        return std::nullopt;
    }
    if (SkipBlanks(text, end) != text.size()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

[[noreturn]] void Fail(const char* what, std::string_view text, const std::string& detail) {
    std::fprintf(stderr, "%s differs for \"", what);
    for (const char c : text) {
        std::fprintf(stderr, std::isprint(static_cast<unsigned char>(c)) ? "%c" : "\\x%02x",
                     static_cast<unsigned char>(c));
    }
    std::fprintf(stderr, "\": %s\n", detail.c_str());
    std::abort();
}

std::string Describe(const std::optional<float>& value) {
    if (!value) {
        return "rejected";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%a (0x%08x)", static_cast<double>(*value),
                  std::bit_cast<std::uint32_t>(*value));
    return text;
}

void CheckFloatRead(std::string_view text) {
    const std::optional<float> got = tq::FloatFromFieldText(text);
    const std::optional<float> want = ReferenceFloatFromText(text);
    if (got.has_value() != want.has_value() ||
        (got && std::bit_cast<std::uint32_t>(*got) != std::bit_cast<std::uint32_t>(*want))) {
        Fail("FloatFromFieldText", text, "got " + Describe(got) + ", reference " + Describe(want));
    }
}

void CheckIntRead(std::string_view text) {
    const std::optional<std::int32_t> got = tq::IntFromFieldText(text);
    const std::optional<std::int32_t> want = ReferenceIntFromText(text);
    if (got != want) {
        Fail("IntFromFieldText", text,
             "got " + (got ? std::to_string(*got) : "rejected") + ", reference " +
                 (want ? std::to_string(*want) : "rejected"));
    }
}

// A shown value reads back as the float nearest its text, which shows the same text, or, where
// six digits read back as a whole number below 2^31, that number's digits, which read back as the
// same float; a value that is not finite shows a text that cannot be read back. A whole number
// below 2^31 reads back as itself.
void CheckShowAndReadBack(std::uint32_t bits) {
    const float value = std::bit_cast<float>(bits);
    const std::string text = tq::FloatToFieldText(value);
    if (text.empty() || text.size() > 31) {
        Fail("FloatToFieldText length", text, Describe(value));
    }
    CheckFloatRead(text);
    const std::optional<float> back = tq::FloatFromFieldText(text);
    if (!std::isfinite(value)) {
        if (back) {
            Fail("read back of a value that is not finite", text, Describe(back));
        }
        return;
    }
    if (!back) {
        Fail("read back", text, "rejected, shown from " + Describe(value));
    }
    const bool wholeBelowTwoTo31 = std::fabs(value) < 0x1p31f && std::trunc(value) == value;
    if (wholeBelowTwoTo31 && std::bit_cast<std::uint32_t>(*back) != (bits & 0x7FFFFFFFu) &&
        std::bit_cast<std::uint32_t>(*back) != bits) {
        Fail("whole number read back", text, Describe(back) + " from " + Describe(value));
    }
    const std::string again = tq::FloatToFieldText(*back);
    if (again != text) {
        const bool backWhole = std::fabs(*back) < 0x1p31f && std::trunc(*back) == *back;
        const std::optional<float> backAgain = tq::FloatFromFieldText(again);
        if (!backWhole || text.find('e') == std::string::npos || !backAgain ||
            std::bit_cast<std::uint32_t>(*backAgain) != std::bit_cast<std::uint32_t>(*back) ||
            tq::FloatToFieldText(*backAgain) != again) {
            Fail("second display", text, again);
        }
    }
    // Six significant digits are within half a unit of the sixth digit, 5e-6 of the value; the
    // read adds at most half a float step.
    const double x = value;
    const double step = std::fabs(std::nextafter(value, INFINITY) - value);
    if (std::fabs(static_cast<double>(*back) - x) > 5.0000001e-6 * std::fabs(x) + step) {
        Fail("read back too far", text, Describe(back) + " from " + Describe(value));
    }
}

std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, p, sizeof bits);
    return bits;
}

// The reference depends on the C library honouring the rounding mode in strtod; stop at once
// if it does not, rather than report differences that are the reference's own.
bool ReferenceWorks() {
    const std::string justBelowSmallestNormal = "2.2250738585072012e-308";
    return StrtodIn(FE_TONEAREST, justBelowSmallestNormal) == DBL_MIN &&
           StrtodIn(FE_TOWARDZERO, justBelowSmallestNormal) < DBL_MIN &&
           ReferenceFloat(0x1.ffffffp127) == INFINITY &&
           ReferenceFloat(0x1.fffffefffffffp127) == FLT_MAX;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!ReferenceWorks()) {
        std::fprintf(stderr, "the C library's strtod does not honour the rounding mode\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckFloatRead(text);
    CheckIntRead(text);
    if (size >= 4) {
        CheckShowAndReadBack(Load32(data));
        CheckShowAndReadBack(Load32(data + size - 4));
    }
    return 0;
}
