// Reading a field's text as a float: the syntax, the rejections and the two roundings.
#include "TextLocale.h"
#include "support/FloatBits.h"
#include "text/NumberText.h"

#include <cfloat>
#include <optional>
#include <string>
#include <string_view>

namespace tq::test {
namespace {

using test::PrintTo; // rows print as their names

using namespace std::string_view_literals;

struct ReadRow {
    const char* name;
    std::string_view text;
    std::optional<uint32_t> bits; // std::nullopt: the text is rejected
};

constexpr std::optional<uint32_t> kRejected = std::nullopt;
constexpr std::optional<uint32_t> Gives(float value) {
    return Bits(value);
}

// The bits of what a text reads as, std::nullopt when it is rejected.
std::optional<uint32_t> ReadBits(std::string_view text) {
    const std::optional<float> value = FloatFromFieldText(text);
    return value ? std::optional<uint32_t>(Bits(*value)) : std::nullopt;
}

constexpr uint32_t kInfinity = 0x7F800000u;
constexpr uint32_t kNegativeInfinity = 0xFF800000u;

constexpr ReadRow kReadTable[] = {
    {"Empty", "", kRejected},
    {"OnlyBlanks", " \t ", kRejected},
    // Zero is read only from a text that starts with the digit 0.
    {"Zero", "0", Gives(0.0f)},
    {"ZeroInBlanks", " 0 ", Gives(0.0f)},
    {"ZeroPointZero", "0.0", Gives(0.0f)},
    {"ThreeZeros", "000", Gives(0.0f)},
    {"ZeroWithExponent", "0e5", Gives(0.0f)},
    {"MinusZero", "-0", kRejected},
    {"PlusZero", "+0", kRejected},
    {"PointZero", ".0", kRejected},
    {"MinusPointZero", "-.0", kRejected},
    // Digits and the point.
    {"PointFive", ".5", Gives(0.5f)},
    {"FivePoint", "5.", Gives(5.0f)},
    {"LeadingZerosAndPoint", "05.250", Gives(5.25f)},
    {"BlanksAround", " 12 ", Gives(12.0f)},
    {"TabsAround", "\t12\t", Gives(12.0f)},
    {"PlusSign", "+5", Gives(5.0f)},
    {"MinusSign", "-2400", Gives(-2400.0f)},
    {"MinusPointFive", "-.5", Gives(-0.5f)},
    {"OnlyPoint", ".", kRejected},
    {"SignAndPoint", "-.", kRejected},
    {"TwoPoints", "1.2.3", kRejected},
    // The exponent: e, E, d or D with an optional sign.
    {"ExponentLower", "1e3", Gives(1000.0f)},
    {"ExponentUpper", "1E3", Gives(1000.0f)},
    {"ExponentD", "1d3", Gives(1000.0f)},
    {"ExponentUpperDWithSign", "1D+3", Gives(1000.0f)},
    {"NegativeExponent", "1.5e-3", Gives(0.0015f)},
    {"ExponentAfterPoint", "5.e2", Gives(500.0f)},
    {"ExponentLetterOnly", "1e", kRejected},
    {"ExponentPlusOnly", "1e+", kRejected},
    {"ExponentMinusOnly", "1e-", kRejected},
    {"ExponentWithoutMantissa", "e5", kRejected},
    {"ExponentTwice", "1e3e3", kRejected},
    {"ExponentLetterThenBlank", "1e 3", kRejected},
    {"DisplayedExponentForm", "1.23457e+006", Gives(1234570.0f)},
    // What is no number.
    {"Letters", "abc", kRejected},
    {"DecimalComma", "1,5", kRejected},
    {"ThousandsBlank", "1 000", kRejected},
    {"TrailingLetters", "12abc", kRejected},
    {"Hexadecimal", "0x10", kRejected},
    {"InfinityWord", "inf", kRejected},
    {"NaNWord", "nan", kRejected},
    {"Sum", "1+5", kRejected},
    {"BlankAfterSign", "- 5", kRejected},
    {"TwoSigns", "+-5", kRejected},
    {"DisplayedInfinity", "1.#INF", kRejected},
    {"DisplayedNaN", "-1.#IND", kRejected},
    {"NewlineIsNoBlank", "\n5", kRejected},
    {"TrailingNewline", "5\n", kRejected},
    {"EmbeddedNul", "1\0"sv, kRejected},
    {"HighBytes", "\xff\xfe", kRejected},
    // Beyond the double range: infinity, which is accepted.
    {"BeyondFloatRange", "1e39", kInfinity},
    {"BeyondDoubleRange", "1e999", kInfinity},
    {"HugeExponent", "1e99999999999999999999999999", kInfinity},
    {"NegativeBeyondRange", "-1e39", kNegativeInfinity},
    // Below the float range: a subnormal float or 0 (which is no zero in the first rounding).
    {"TooSmallForFloat", "1e-50", Gives(0.0f)},
    {"NegativeTooSmallForFloat", "-1e-50", Gives(-0.0f)},
    {"RoundsToSmallestSubnormal", "1e-45", 0x00000001u},
    {"RoundsToZeroFloat", "1e-46", Gives(0.0f)},
    // Below the smallest normal double: 0 in the first rounding.
    {"BelowSmallestNormalDouble", "1e-400", kRejected},
    {"SubnormalDouble", "4e-320", kRejected},
    {"HugeNegativeExponent", "1e-99999999999999999999999999", kRejected},
    {"BelowSmallestNormalFromZero", "0.1e-400", Gives(0.0f)},
    {"JustBelowSmallestNormal", "2.2250738585072013e-308", kRejected},
    {"JustAboveSmallestNormal", "2.2250738585072014e-308", Gives(0.0f)},
    // Rounding to the nearest float, ties to even.
    {"IntegerExact", "1234567", Gives(1234567.0f)},
    {"OneTenth", "0.1", Gives(0.1f)},
    {"TieToEvenDown", "16777217", Gives(16777216.0f)},
    {"TieToEvenUp", "16777219", Gives(16777220.0f)},
    {"LargestFloat", "3.4028235e38", Gives(FLT_MAX)},
    {"BelowOverflowMidpoint", "3.402823567e38", Gives(FLT_MAX)},
    {"AboveOverflowMidpoint", "3.40282357e38", kInfinity},
    {"OverflowMidpointTiesToInfinity", "340282356779733661637539395458142568448", kInfinity},
    {"NegativeOverflowMidpoint", "-340282356779733661637539395458142568448", kNegativeInfinity},
    // Two roundings: a decimal just above a float midpoint first becomes that midpoint as a
    // double, which then ties to even; just below one likewise ties upwards.
    {"DoubleRoundingTiesDown", "1.00000005960464477539063", Gives(1.0f)},
    {"DoubleRoundingTiesUp", "1.00000017881393432617187", Gives(0x1.000004p0f)},
    {"FloatMidpointTiesDown", "1.000000059604644775390625", Gives(1.0f)},
    {"AboveFloatMidpoint", "1.0000000596046449", Gives(0x1.000002p0f)},
    {"DoubleMidpointTiesToEvenDouble", "1.00000005960464488641292746251565404236316680908203125",
     Gives(1.0f)},
    // Up to the 31 characters a field passes on, every digit counts.
    {"ThirtyOneDigits", "1000000000000000000000000000000", Gives(1e30f)},
    {"ManyBlanksThenDigit", "                               5", Gives(5.0f)},
};

using FloatFromFieldTextTest = LocaleTableTest<ReadRow>;

TEST_P(FloatFromFieldTextTest, ReadsOrRejects) {
    const std::optional<float> result = FloatFromFieldText(row().text);
    if (!row().bits) {
        EXPECT_FALSE(result.has_value()) << "read as " << *result;
        return;
    }
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(Bits(*result), *row().bits) << *result;
}

TQ_INSTANTIATE_LOCALE_TABLE(FloatFromFieldTextTest, kReadTable);

// The exact decimal of 2^-n, written "0.000...": 2^-n = 5^n / 10^n.
std::string ExactPowerOfHalf(int n) {
    std::string digits = "1"; // 5^k, most significant digit first
    for (int k = 0; k < n; ++k) {
        int carry = 0;
        for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
            const int t = (*it - '0') * 5 + carry;
            *it = static_cast<char>('0' + t % 10);
            carry = t / 10;
        }
        if (carry != 0) {
            digits.insert(digits.begin(), static_cast<char>('0' + carry));
        }
    }
    return "0." + std::string(static_cast<std::size_t>(n) - digits.size(), '0') + digits;
}

// The smallest normal double, 2^-1022, is the boundary of the rule that reads smaller
// magnitudes as 0; decimals closer to it than any double is are told apart exactly.
TEST(FloatFromFieldTextUnderflow, SmallestNormalDoubleIsTheBoundary) {
    const std::string boundary = ExactPowerOfHalf(1022);
    ASSERT_EQ(boundary.substr(0, 330), "0." + std::string(307, '0') + "222507385850720138309");
    ASSERT_EQ(boundary.back(), '5');

    EXPECT_EQ(ReadBits("+" + boundary), Bits(0.0f));
    std::string below = boundary;
    below.back() = '4';
    EXPECT_EQ(FloatFromFieldText("+" + below), std::nullopt);
    EXPECT_EQ(ReadBits("+" + boundary + "0001"), Bits(0.0f));
    // With the first character 0, the same decimal below the boundary is accepted as 0.
    EXPECT_EQ(ReadBits(below), Bits(0.0f));
}

// Text of any length: digits far beyond the ones that can matter still decide a rounding.
TEST(FloatFromFieldTextLength, DigitsBeyondEightHundredStillCount) {
    // 1 + 2^-24 + 2^-53 lies halfway between two doubles and rounds to the even one, the float
    // midpoint 1 + 2^-24, which in turn ties to 1. Anything above it rounds the double up, and
    // the float with it.
    const std::string halfway = "1.00000005960464488641292746251565404236316680908203125";
    const std::string above = halfway + std::string(2000, '0') + "1";
    ASSERT_EQ(ReadBits(halfway), Bits(1.0f));
    EXPECT_EQ(ReadBits(above), Bits(0x1.000002p0f));
    EXPECT_EQ(FloatFromFieldText(above + "x"), std::nullopt);
}

TEST(FloatFromFieldTextLength, LongTextsOfEveryKind) {
    EXPECT_EQ(ReadBits(std::string(100000, '9')), kInfinity);
    EXPECT_EQ(ReadBits("0." + std::string(100000, '0') + "1"), Bits(0.0f));
    EXPECT_EQ(FloatFromFieldText("." + std::string(100000, '0') + "1"), std::nullopt);
    EXPECT_EQ(ReadBits(std::string(100000, '0') + "1.5"), Bits(1.5f));
    EXPECT_EQ(ReadBits("1" + std::string(100000, '0') + "e-100000"), Bits(1.0f));
    EXPECT_EQ(FloatFromFieldText(std::string(100000, ' ')), std::nullopt);
    EXPECT_EQ(ReadBits(std::string(100000, ' ') + "5" + std::string(100000, '\t')), Bits(5.0f));
}

// Any bytes at all: every one-byte and two-byte text is read without harm, and the only
// texts accepted are the ones made of digits, signs, points, exponents and blanks.
TEST(FloatFromFieldTextBytes, EveryShortTextIsSafe) {
    const std::string_view allowed = "0123456789+-.eEdD \t";
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const char text[2] = {static_cast<char>(a), static_cast<char>(b)};
            const auto result = FloatFromFieldText(std::string_view(text, 2));
            if (result) {
                ASSERT_NE(allowed.find(text[0]), std::string_view::npos) << a << " " << b;
                ASSERT_NE(allowed.find(text[1]), std::string_view::npos) << a << " " << b;
            }
        }
    }
}

} // namespace
} // namespace tq::test
