/*
 * Splits the number at the beginning of a text into sign, digit runs and exponent without
 * converting it. ScanDecimal moves forward over the parts once, and the digit runs it returns are
 * views into the caller's text, which must outlive them. It skips no blanks itself, so a leading
 * blank means no number is found.
 */
#include "text/DecimalScan.h"

namespace tq::detail {
namespace {

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsDigit(text[pos])) {
        ++pos;
    }
    return pos;
}

bool IsExponentLetter(char c) {
    return c == 'e' || c == 'E' || c == 'd' || c == 'D';
}

} // namespace

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    return pos;
}

ScannedDecimal ScanDecimal(std::string_view text) {
    ScannedDecimal r;
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t intBegin = pos;
    pos = SkipDigits(text, pos);
    const std::size_t intEnd = pos;
    // Without a point the fraction stays empty at intEnd; fracBegin > intEnd later shows that a
    // point was read.
    std::size_t fracBegin = pos;
    std::size_t fracEnd = pos;
    if (pos < text.size() && text[pos] == '.') {
        fracBegin = pos + 1;
        fracEnd = SkipDigits(text, fracBegin);
    }
    if (intEnd == intBegin && fracEnd == fracBegin) {
        return r; // no digit on either side of the point: no number at all
    }
    r.found = true;
    r.negative = negative;
    r.integerDigits = text.substr(intBegin, intEnd - intBegin);
    r.fractionDigits = text.substr(fracBegin, fracEnd - fracBegin);
    // The point with no digit after it still belongs to the number ('5.').
    pos = fracBegin > intEnd ? fracEnd : intEnd;
    r.end = pos;

    // The exponent counts only when complete; otherwise its letter is left over.
    if (pos < text.size() && IsExponentLetter(text[pos])) {
        // A separate position, so an incomplete exponent leaves r.end before its letter: '5e+'
        // ends at 1.
        std::size_t p = pos + 1;
        bool expNegative = false;
        if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
            expNegative = text[p] == '-';
            ++p;
        }
        const std::size_t expBegin = p;
        int64_t value = 0;
        for (; p < text.size() && IsDigit(text[p]); ++p) {
            // Growth stops once the limit is reached, so the value stays below 10^13 and cannot
            // overflow, while the loop still consumes the remaining digits.
            if (value < kExponentLimit) {
                value = value * 10 + (text[p] - '0');
            }
        }
        if (p > expBegin) {
            if (value > kExponentLimit) {
                value = kExponentLimit;
            }
            r.exponent = expNegative ? -value : value;
            r.end = p;
        }
    }
    return r;
}

} // namespace tq::detail
