#include "text/FloatDecimal.h"

#include <array>
#include <bit>
#include <cassert>

namespace tq::detail {
namespace {

__extension__ typedef unsigned __int128 Uint128;

constexpr uint64_t kTen16 = 10'000'000'000'000'000;
constexpr uint64_t kTen17 = 100'000'000'000'000'000;

// A 192-bit unsigned integer, least significant word first: wide enough for m * 5^k with
// m < 2^24 and every k a float needs.
struct Wide {
    std::array<uint64_t, 3> w{};
};

constexpr int kMaxPow5 = 64;

constexpr std::array<Wide, kMaxPow5 + 1> MakePowersOf5() {
    std::array<Wide, kMaxPow5 + 1> table{};
    table[0].w = {1, 0, 0};
    for (int k = 1; k <= kMaxPow5; ++k) {
        Uint128 carry = 0;
        for (int i = 0; i < 3; ++i) {
            const Uint128 t = Uint128{table[k - 1].w[i]} * 5 + carry;
            table[k].w[i] = static_cast<uint64_t>(t);
            carry = t >> 64;
        }
    }
    return table;
}

constexpr std::array<Wide, kMaxPow5 + 1> kPow5 = MakePowersOf5();
static_assert(kPow5[kMaxPow5].w[2] != 0 && kPow5[27].w[1] == 0 &&
              kPow5[27].w[0] == 7450580596923828125u);

constexpr Wide Multiply(uint64_t m, const Wide& a) {
    const Uint128 t0 = Uint128{m} * a.w[0];
    const Uint128 t1 = Uint128{m} * a.w[1] + (t0 >> 64);
    const Uint128 t2 = Uint128{m} * a.w[2] + (t1 >> 64);
    return Wide{{static_cast<uint64_t>(t0), static_cast<uint64_t>(t1), static_cast<uint64_t>(t2)}};
}

constexpr uint64_t Word(const Wide& a, int i) {
    return i < 3 ? a.w[i] : 0;
}

// The 64 bits of a starting at bit s.
constexpr uint64_t BitsFrom(const Wide& a, int s) {
    const int i = s / 64;
    const int off = s % 64;
    if (off == 0) {
        return Word(a, i);
    }
    return (Word(a, i) >> off) | (Word(a, i + 1) << (64 - off));
}

constexpr bool Bit(const Wide& a, int s) {
    return ((Word(a, s / 64) >> (s % 64)) & 1) != 0;
}

// Whether any of the bits of a below bit s is set.
constexpr bool AnyBelow(const Wide& a, int s) {
    const int i = s / 64;
    for (int j = 0; j < i; ++j) {
        if (a.w[j] != 0) {
            return true;
        }
    }
    const int off = s % 64;
    return off != 0 && (Word(a, i) & ((uint64_t{1} << off) - 1)) != 0;
}

// What lies beyond the integer part of a scaled value, as far as rounding to nearest needs.
enum class Rest { Zero, BelowHalf, Half, AboveHalf };

struct Scaled {
    uint64_t whole; // the integer part
    Rest rest;      // the fractional part
};

// floor(m * 2^e * 10^k) and the class of its fraction, exactly; the caller keeps the integer part
// below 10^19.
Scaled Scale(uint32_t m, int e, int k) {
    if (k >= 0) {
        assert(k <= kMaxPow5);
        const Wide p = Multiply(m, kPow5[k]); // m * 5^k; the value is p * 2^(e + k)
        const int t = e + k;
        if (t >= 0) {
            assert(t < 64 && p.w[1] == 0 && p.w[2] == 0);
            return {p.w[0] << t, Rest::Zero};
        }
        const int s = -t;
        const uint64_t whole = BitsFrom(p, s);
        const bool half = Bit(p, s - 1);
        const bool below = AnyBelow(p, s - 1);
        const Rest rest =
            half ? (below ? Rest::AboveHalf : Rest::Half) : (below ? Rest::BelowHalf : Rest::Zero);
        return {whole, rest};
    }
    // Large values: m * 2^e / 10^j = m * 2^(e - j) / 5^j, where e > j for every value that
    // gets here (at least 10^16, so e >= 30 while j <= 23).
    const int j = -k;
    assert(j <= 27 && e >= j);
    const uint64_t divisor = kPow5[j].w[0];
    const Uint128 value = Uint128{m} << (e - j);
    const uint64_t whole = static_cast<uint64_t>(value / divisor);
    const uint64_t rem = static_cast<uint64_t>(value % divisor);
    // 5^j is odd, so the fraction is never exactly one half.
    const Rest rest =
        rem == 0 ? Rest::Zero : (rem < divisor - rem ? Rest::BelowHalf : Rest::AboveHalf);
    return {whole, rest};
}

bool RoundsUp(uint64_t whole, Rest rest) {
    return rest == Rest::AboveHalf || (rest == Rest::Half && (whole & 1) != 0);
}

} // namespace

Decimal17 RoundTo17Digits(uint32_t mantissa, int binaryExponent) {
    assert(mantissa != 0 && mantissa < (uint32_t{1} << 24));
    // 2^b <= value < 2^(b+1); the decimal exponent is floor(b * log10 2) or one more.
    // 1292913986 / 2^32 is log10 2 to within 3e-11, exact enough for |b| <= 150.
    const int b = binaryExponent + std::bit_width(mantissa) - 1;
    int exponent = static_cast<int>((int64_t{b} * 1292913986) >> 32);

    Scaled s = Scale(mantissa, binaryExponent, 16 - exponent);
    uint64_t digits = 0;
    bool up = false;
    if (s.whole >= kTen17) {
        // One digit too many: the 17 digits are whole / 10, and the dropped digit decides.
        ++exponent;
        digits = s.whole / 10;
        const uint64_t dropped = s.whole % 10;
        up = dropped > 5 || (dropped == 5 && (s.rest != Rest::Zero || (digits & 1) != 0));
    } else if (s.whole < kTen16) {
        --exponent;
        s = Scale(mantissa, binaryExponent, 16 - exponent);
        digits = s.whole;
        up = RoundsUp(s.whole, s.rest);
    } else {
        digits = s.whole;
        up = RoundsUp(s.whole, s.rest);
    }
    if (up && ++digits == kTen17) {
        digits = kTen16;
        ++exponent;
    }
    assert(digits >= kTen16 && digits < kTen17);
    return {digits, exponent};
}

Decimal6 RoundToSixDigits(Decimal17 value) {
    constexpr uint64_t kTen11 = 100'000'000'000;
    uint32_t six = static_cast<uint32_t>(value.digits / kTen11);
    int exponent = value.exponent;
    if (value.digits % kTen11 >= kTen11 / 2 && ++six == 1'000'000) {
        six = 100'000;
        ++exponent;
    }
    return {six, exponent};
}

} // namespace tq::detail
