#include "text/DecimalToDouble.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cstddef>
#include <limits>
#include <system_error>

namespace tq::detail {
namespace {

// The significant digits of 2^-1022 = 5^1022 * 10^-1022 = 0.2225...e-307: the 715 digits of
// 5^1022, needed only to tell a decimal just below that boundary from the boundary itself.
constexpr int kSmallestNormalDigitCount = 715;
constexpr int64_t kSmallestNormalPosition = -307;

constexpr std::array<char, kSmallestNormalDigitCount> MakeSmallestNormalDigits() {
    constexpr int kLimbs = 80; // base 10^9, least significant first
    std::array<uint32_t, kLimbs> limb{};
    limb[0] = 1;
    for (int n = 0; n < 1022; ++n) {
        uint32_t carry = 0;
        for (auto& x : limb) {
            const uint64_t t = uint64_t{x} * 5 + carry;
            x = static_cast<uint32_t>(t % 1'000'000'000);
            carry = static_cast<uint32_t>(t / 1'000'000'000);
        }
    }
    std::array<char, kLimbs * 9> all{};
    for (int i = 0; i < kLimbs; ++i) {
        uint32_t x = limb[kLimbs - 1 - i];
        for (int d = 8; d >= 0; --d) {
            all[static_cast<std::size_t>(i * 9 + d)] = static_cast<char>('0' + x % 10);
            x /= 10;
        }
    }
    std::array<char, kSmallestNormalDigitCount> digits{};
    const std::size_t skip = all.size() - digits.size();
    for (std::size_t i = 0; i < digits.size(); ++i) {
        digits[i] = all[skip + i];
    }
    return digits;
}

constexpr std::array<char, kSmallestNormalDigitCount> kSmallestNormalDigits =
    MakeSmallestNormalDigits();
static_assert(kSmallestNormalDigits[0] == '2' && kSmallestNormalDigits[15] == '1' &&
              kSmallestNormalDigits[16] == '3' && kSmallestNormalDigits[17] == '8' &&
              kSmallestNormalDigits[kSmallestNormalDigitCount - 1] == '5');

// The number's digits, integer and fraction part as one string, read by index.
class Digits {
public:
    explicit Digits(const ScannedDecimal& n) : int_(n.integerDigits), frac_(n.fractionDigits) {}
    std::size_t size() const { return int_.size() + frac_.size(); }
    char operator[](std::size_t i) const {
        return i < int_.size() ? int_[i] : frac_[i - int_.size()];
    }

private:
    std::string_view int_;
    std::string_view frac_;
};

// Whether 0.G * 10^position lies below 2^-1022, G being digits[first, last) without leading or
// trailing zeros.
bool BelowSmallestNormal(const Digits& digits, std::size_t first, std::size_t last,
                         int64_t position) {
    if (position != kSmallestNormalPosition) {
        return position < kSmallestNormalPosition;
    }
    const std::size_t count = last - first;
    for (std::size_t i = 0; i < count && i < kSmallestNormalDigits.size(); ++i) {
        const char d = digits[first + i];
        if (d != kSmallestNormalDigits[i]) {
            return d < kSmallestNormalDigits[i];
        }
    }
    // Equal as far as both go; the boundary's last digit is not 0, so the shorter one is less.
    return count < kSmallestNormalDigits.size();
}

// Enough digits to decide the rounding of any decimal to double (767 can matter); the digits
// beyond are replaced by one nonzero digit, which keeps the value on the same side of every
// point where the rounding changes.
constexpr std::size_t kMaxDigits = 800;

// Beyond these positions the value is surely infinite (>= 10^310) or surely below 2^-1022
// (< 10^-330), and the digits need no closer look.
constexpr int64_t kInfinitePosition = 310;
constexpr int64_t kZeroPosition = -330;

} // namespace

double DecimalToDouble(const ScannedDecimal& number) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const double sign = number.negative ? -1.0 : 1.0;
    const Digits digits(number);
    std::size_t first = 0;
    while (first < digits.size() && digits[first] == '0') {
        ++first;
    }
    if (first == digits.size()) {
        return sign * 0.0;
    }
    std::size_t last = digits.size();
    while (digits[last - 1] == '0') {
        --last;
    }
    // value = 0.G * 10^position
    const int64_t position = static_cast<int64_t>(number.integerDigits.size()) -
                             static_cast<int64_t>(first) + number.exponent;
    if (position > kInfinitePosition) {
        return sign * kInfinity;
    }
    if (position < kZeroPosition) {
        return sign * 0.0;
    }

    std::array<char, kMaxDigits + 32> buffer{};
    std::size_t n = 0;
    const std::size_t count = last - first;
    for (; n < count && n < kMaxDigits; ++n) {
        buffer[n] = digits[first + n];
    }
    if (count > kMaxDigits) {
        buffer[n++] = '1';
    }
    buffer[n++] = 'e';
    const int64_t scale = position - static_cast<int64_t>(n - 1);
    const auto written = std::to_chars(buffer.data() + n, buffer.data() + buffer.size(), scale);
    double value = 0.0;
    const auto read = std::from_chars(buffer.data(), written.ptr, value);
    if (read.ec == std::errc::result_out_of_range) {
        return position > 0 ? sign * kInfinity : sign * 0.0;
    }
    if (value < DBL_MIN ||
        (value == DBL_MIN && BelowSmallestNormal(digits, first, last, position))) {
        return sign * 0.0;
    }
    return sign * value;
}

} // namespace tq::detail
