// The exact steps under the display rule: 17 significant digits (ties to even), then six by
// the seventh digit alone.
#include "text/FloatDecimal.h"

#include "TextLocale.h"

#include <gtest/gtest.h>

namespace tq::test {
namespace {

using test::PrintTo; // rows print as their names

using detail::Decimal17;
using detail::Decimal6;

// The input is mantissa x 2^binaryExponent, and the expected result reads as a decimal with its
// point after the first digit, times 10^exponent.
struct SeventeenRow {
    const char* name;
    uint32_t mantissa;
    int binaryExponent;
    // Holds 17 digits even for short values, padded with zeros on the right: 2^-1 is
    // 5.0000000000000000 x 10^-1, so 50000000000000000 with exponent -1.
    uint64_t digits;
    int exponent;
};

// Only a value with more than 17 significant digits needs rounding. 2^56 has exactly 17 and comes
// back unchanged, while 2^59 has 18, and its last digit 8 lifts the 17th from 8 to 9.
constexpr SeventeenRow kSeventeenTable[] = {
    {"One", 1, 0, 10000000000000000, 0},
    {"Half", 1, -1, 50000000000000000, -1},
    {"OneTenthAsFloat", 13421773, -27, 10000000149011612, -1}, // 0.100000001490116119384765625
    {"ExactSeventeenDigits", 1, 56, 72057594037927936, 16},    // 2^56
    {"EighteenDigitsRoundUp", 1, 59, 57646075230342349, 17},   // 576460752303423488
    {"EighteenDigitsRoundDown", 1, 57, 14411518807585587, 17}, // 144115188075855872
    // 2^-25 = 2.98023223876953125e-8: 18 digits ending in 5, a tie kept even.
    {"TieStaysEven", 1, -25, 29802322387695312, -8},
    // 3 * 2^-25 = 8.94069671630859375e-8: the tie goes up to the even digit.
    {"TieRoundsUpToEven", 3, -25, 89406967163085938, -8},
    {"LargestFloat", 16777215, 104, 34028234663852886, 38},
    {"SmallestSubnormal", 1, -149, 14012984643248171, -45},
    {"JustBelowOne", 16777215, -24, 99999994039535522, -1}, // 0.999999940395355224609375
};

class RoundTo17DigitsTest : public testing::TestWithParam<SeventeenRow> {};

TEST_P(RoundTo17DigitsTest, GivesExactRounding) {
    const SeventeenRow& row = GetParam();
    const Decimal17 d = detail::RoundTo17Digits(row.mantissa, row.binaryExponent);
    EXPECT_EQ(d.digits, row.digits);
    EXPECT_EQ(d.exponent, row.exponent);
}

INSTANTIATE_TEST_SUITE_P(Table, RoundTo17DigitsTest, testing::ValuesIn(kSeventeenTable), RowName());

// The exponent belongs to the first digit on both sides, so it stays the same when digits are
// dropped and changes only when a carry adds a digit.
struct SixRow {
    const char* name;
    uint64_t digits17;
    int exponent17;
    uint32_t digits;
    int exponent;
};

// A seventh digit of 5 goes up even on an exact tie, unlike the ties to even of the first step:
// 123456|5 gives 123457, not the even 123456. When 999999|5 carries to 1000000, the result is cut
// back to 100000 and the exponent rises from 5 to 6.
constexpr SixRow kSixTable[] = {
    {"SeventhDigitFourStaysDown", 12345649999999999, 6, 123456, 6},
    {"SeventhDigitFiveGoesUp", 12345650000000000, 6, 123457, 6},
    {"SeventhDigitNineGoesUp", 12345690000000000, 6, 123457, 6},
    {"OnlySeventhDigitCounts", 12345640000000001, 6, 123456, 6},
    {"CarryThroughNines", 12999950000000000, 2, 130000, 2},
    {"CarryOutOfFirstDigit", 99999950000000000, 5, 100000, 6},
    {"CarryOutOfFirstDigitBelowOne", 99999990000000000, -5, 100000, -4},
    {"AlreadySixDigits", 10000000000000000, -45, 100000, -45},
};

class RoundToSixDigitsTest : public testing::TestWithParam<SixRow> {};

TEST_P(RoundToSixDigitsTest, LooksAtSeventhDigitAlone) {
    const SixRow& row = GetParam();
    // The 17 digits come straight from the row, not from RoundTo17Digits, so a failure here points
    // to the second step alone.
    const Decimal6 d = detail::RoundToSixDigits({row.digits17, row.exponent17});
    EXPECT_EQ(d.digits, row.digits);
    EXPECT_EQ(d.exponent, row.exponent);
}

INSTANTIATE_TEST_SUITE_P(Table, RoundToSixDigitsTest, testing::ValuesIn(kSixTable), RowName());

} // namespace
} // namespace tq::test
