// The display rule: whole numbers below 2^31 with all their digits, every other float with six
// significant digits.
#include "TextLocale.h"
#include "support/FloatBits.h"
#include "text/NumberText.h"

#include <cfloat>
#include <string_view>

namespace tq::test {
namespace {

using test::PrintTo; // rows print as their names

struct DisplayRow {
    const char* name;
    uint32_t bits;
    std::string_view text;
};

constexpr DisplayRow kDisplayTable[] = {
    // The display table as the calculator documents it.
    {"Zero", Bits(0.0f), "0"},
    {"NegativeZero", Bits(-0.0f), "0"},
    {"OneHundredTwenty", Bits(120.0f), "120"},
    {"Half", Bits(0.5f), "0.5"},
    {"OneTenthStoredAbove", Bits(0.1f), "0.1"},
    {"Value1406_25", Bits(1406.25f), "1406.25"},
    {"HundredThirds", Bits(100.0f / 3.0f), "33.3333"},
    {"OneThird", Bits(1.0f / 3.0f), "0.333333"},
    {"SixtySevenths", Bits(60.0f / 7.0f), "8.57143"},
    {"Minus2400", Bits(-2400.0f), "-2400"},
    {"SixDigitInteger", Bits(123456.0f), "123456"},
    {"SevenDigitWholeInFull", Bits(1234564.0f), "1234564"},
    {"SevenDigitWholeHalfwayInFull", Bits(1234565.0f), "1234565"},
    // Not whole: six digits by the seventh (1234564.5 and 1234565.5 are floats exactly).
    {"SevenDigitsRoundDown", Bits(1234564.5f), "1.23456e+006"},
    {"SevenDigitsRoundUp", Bits(1234565.5f), "1.23457e+006"},
    {"OneTenThousandthStoredBelow", Bits(0.0001f), "0.0001"},
    {"OneHundredThousandth", Bits(0.00001f), "1e-005"},
    {"LargestFloat", Bits(FLT_MAX), "3.40282e+038"},
    {"SmallestSubnormal", 0x00000001u, "1.4013e-045"},
    {"PositiveInfinity", 0x7F800000u, "1.#INF"},
    // The result of an invalid operation, "-1.#IND", depends on the machine: NotFiniteTextTest.

    // Halfway cases round away from zero, whichever the sign.
    {"NegativeWholeInFull", Bits(-1234565.0f), "-1234565"},
    {"NegativeRoundsAwayFromZero", Bits(-1234565.5f), "-1.23457e+006"},
    {"HalfwayInFixedForm", Bits(12.34375f), "12.3438"},
    {"NegativeHalfwayInFixedForm", Bits(-12.34375f), "-12.3438"},
    {"HalfwayBelowOne", Bits(0x1p-10f), "0.000976563"},             // 0.0009765625
    {"BelowHalfwayStaysDown", Bits(1.5f * 0x1p-10f), "0.00146484"}, // 0.00146484375
    // A carry out of the first digit moves the exponent, and with it the form.
    {"CarryIntoExponentForm", Bits(999999.5f), "1e+006"},
    // 9999998976 is the float below 10^10 (spacing 1024 there): beyond 2^31, six digits.
    {"CarryStaysExponentForm", Bits(9999998976.0f), "1e+010"},
    {"CarryStaysFixedForm", Bits(99999.95f), "100000"},
    {"CarryIntoFixedForm", 0x38D1B716u, "0.0001"}, // 9.99999902e-5
    {"ExponentFormBelowOneTenThousandth", Bits(0.0000999994f), "9.99994e-005"},
    // The edges of the fixed form.
    {"LargestFixedInteger", Bits(999999.0f), "999999"},
    {"OneMillion", Bits(1000000.0f), "1000000"},
    {"OneMillionAndAHalf", Bits(1000000.5f), "1e+006"},
    // The byte count of a 10.67 s stereo loop.
    {"LoopBytes", Bits(1882893.0f), "1882893"},
    {"HundredMillion", Bits(100000000.0f), "100000000"},
    // The edge of the whole-number form: 2^31 - 128 is the largest float below 2^31.
    {"LargestWholeBelowTwoTo31", Bits(2147483520.0f), "2147483520"},
    {"NegativeLargestWholeBelowTwoTo31", Bits(-2147483520.0f), "-2147483520"},
    {"TwoTo31InExponentForm", Bits(2147483648.0f), "2.14748e+009"},
    {"NegativeTwoTo31InExponentForm", Bits(-2147483648.0f), "-2.14748e+009"},
    {"SmallFixedWithAllDigits", Bits(0.00012345f), "0.00012345"},
    {"FixedRoundsInteger", Bits(123456.7f), "123457"},
    {"One", Bits(1.0f), "1"},
    {"FixedFraction", Bits(1.5f), "1.5"},
    {"ExponentFormFraction", Bits(0.000015f), "1.5e-005"},
    {"LargeExponentForm", Bits(1e38f), "1e+038"},
    {"SmallNormalRoundsUp", Bits(1e-38f), "1e-038"},
    {"SmallestNormal", Bits(FLT_MIN), "1.17549e-038"},
    {"LargestSubnormal", 0x007FFFFFu, "1.17549e-038"},
    {"Subnormal", 0x00012345u, "1.04488e-040"},
    {"NegativeSmallestSubnormal", 0x80000001u, "-1.4013e-045"},
    {"NegativeLargest", Bits(-FLT_MAX), "-3.40282e+038"},
    {"TenToSeventeen", Bits(1e17f), "1e+017"},
    {"TwoToMinus25", Bits(0x1p-25f), "2.98023e-008"},
    {"IntegerBeyondSixDigits", Bits(16777216.0f), "16777216"},
    {"IntegerAboveTwoTo24", Bits(16777218.0f), "16777218"},
    {"TenToTheNine", Bits(1e9f), "1000000000"},
    {"TenToTheTenBeyondTwoTo31", Bits(1e10f), "1e+010"},

    // Infinities and not-a-numbers, told apart by their bits (the two quiet ones without a
    // payload, one of which is the machine's invalid result, in NotFiniteTextTest).
    {"NegativeInfinity", 0xFF800000u, "-1.#INF"},
    {"QuietNaNWithPayload", 0x7FC12345u, "1.#QNAN"},
    {"NegativeQuietNaNWithPayload", 0xFFC00001u, "-1.#QNAN"},
    {"NegativeQuietNaNAllPayload", 0xFFFFFFFFu, "-1.#QNAN"},
    {"SignallingNaN", 0x7F800001u, "1.#SNAN"},
    {"SignallingNaNAllPayload", 0x7FBFFFFFu, "1.#SNAN"},
    {"NegativeSignallingNaN", 0xFF800001u, "-1.#SNAN"},
};

using FloatToFieldTextTest = LocaleTableTest<DisplayRow>;

TEST_P(FloatToFieldTextTest, WritesDisplayText) {
    EXPECT_EQ(FloatToFieldText(FromBits(row().bits)), row().text);
}

TQ_INSTANTIATE_LOCALE_TABLE(FloatToFieldTextTest, kDisplayTable);

// The text stays within a field's 31 characters, whatever the value.
TEST(FloatToFieldTextLength, LongestTextsFit) {
    EXPECT_EQ(FloatToFieldText(-1.23457e-30f), "-1.23457e-030");
    for (uint32_t bits = 0; bits < 0xFFFFFFFFu - 65521; bits += 65521) {
        ASSERT_LE(FloatToFieldText(FromBits(bits)).size(), 13u) << std::hex << bits;
    }
}

} // namespace
} // namespace tq::test
