// What a value becomes after a field shows it and reads it back, and what typed text becomes.
#include "TextLocale.h"
#include "support/FloatBits.h"
#include "text/NumberText.h"

#include <cfloat>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace tq::test {
namespace {

using test::PrintTo; // rows print as their names

struct RoundTripRow {
    const char* name;
    uint32_t bits;         // the value a field is loaded with
    std::string_view text; // what the field shows
    uint32_t readBack;     // what the next save stores
};

constexpr RoundTripRow kRoundTripTable[] = {
    {"SevenDigitsRoundedToSix", Bits(1234567.5f), "1.23457e+006", Bits(1234570.0f)},
    {"SevenDigitWholeStaysExact", Bits(1234567.0f), "1234567", Bits(1234567.0f)},
    {"LoopBytesStayExact", Bits(1882893.0f), "1882893", Bits(1882893.0f)},
    {"LargestWholeBelowTwoTo31StaysExact", Bits(2147483520.0f), "2147483520", Bits(2147483520.0f)},
    // 2^31 itself is written with six digits; 2147480000 lies halfway between the floats
    // 2147479936 and 2147480064 (spacing 128), and the tie goes to the even mantissa 16777188.
    {"TwoTo31ComesBackSmaller", Bits(2147483648.0f), "2.14748e+009", Bits(2147480064.0f)},
    {"OneTenthKeepsItsFloat", Bits(0.1f), "0.1", Bits(0.1f)},
    {"OneThirdLosesDigits", Bits(1.0f / 3.0f), "0.333333", Bits(0.333333f)},
    {"IntegerStaysExact", Bits(-2400.0f), "-2400", Bits(-2400.0f)},
    {"NegativeZeroComesBackPositive", Bits(-0.0f), "0", Bits(0.0f)},
    {"LargestFloatComesBackSmaller", Bits(FLT_MAX), "3.40282e+038", Bits(3.40282e38f)},
    {"SmallestSubnormalKeepsItsFloat", 0x00000001u, "1.4013e-045", 0x00000001u},
    {"SubnormalComesBackNearest", 0x00012345u, "1.04488e-040", 0x00012345u},
    {"HundredPointZeroZeroZeroOne", Bits(100.00001f), "100", Bits(100.0f)},
    {"OneTenThousandth", Bits(0.0001f), "0.0001", Bits(0.0001f)},
};

using RoundTripTest = LocaleTableTest<RoundTripRow>;

TEST_P(RoundTripTest, ShowsAndReadsBack) {
    const std::string text = FloatToFieldText(FromBits(row().bits));
    EXPECT_EQ(text, row().text);
    const std::optional<float> back = FloatFromFieldText(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(Bits(*back), row().readBack);
}

TQ_INSTANTIATE_LOCALE_TABLE(RoundTripTest, kRoundTripTable);

// Not-finite values are shown but cannot be read back.
struct NotFiniteRow {
    const char* name;
    uint32_t bits;
};

constexpr NotFiniteRow kNotFiniteTable[] = {
    {"Infinity", 0x7F800000u},
    {"NegativeInfinity", 0xFF800000u},
    {"InvalidOperationNaN", 0xFFC00000u},
    {"QuietNaN", 0x7FC00000u},
    {"SignallingNaN", 0x7F800001u},
};

class NotFiniteRoundTripTest : public testing::TestWithParam<NotFiniteRow> {};

TEST_P(NotFiniteRoundTripTest, ShownTextIsRejected) {
    EXPECT_EQ(FloatFromFieldText(FloatToFieldText(FromBits(GetParam().bits))), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Table, NotFiniteRoundTripTest, testing::ValuesIn(kNotFiniteTable),
                         RowName());

// Typed text is rewritten in the display form by the next load.
struct RewriteRow {
    const char* name;
    std::string_view typed;
    std::string_view shown;
};

constexpr RewriteRow kRewriteTable[] = {
    {"TrailingZeroDropped", "1.50", "1.5"},
    {"BlanksDropped", " 12 ", "12"},
    {"ExponentWrittenOut", "1e3", "1000"},
    {"LeadingPointGetsZero", ".5", "0.5"},
    {"TrailingPointDropped", "5.", "5"},
    {"PlusDropped", "+5", "5"},
    {"SmallInExponentForm", "0.00001", "1e-005"},
    {"ExponentLetterD", "2.5D-7", "2.5e-007"},
    {"SixDigitsKept", "3.14159265", "3.14159"},
    {"LargeWholeInFull", "1000000", "1000000"},
    {"LargeFractionToExponentForm", "1000000.5", "1e+006"},
    // 16777217 has no float: it rounds to the even neighbour 16777216.
    {"BeyondTwoTo24ToNearestFloat", "16777217", "16777216"},
    {"IntMaxToExponentForm", "2147483647", "2.14748e+009"},
    {"LargeExponentGetsThreeDigits", "1e30", "1e+030"},
    {"InfinityFromLargeText", "1e39", "1.#INF"},
    {"ZeroFromTinyText", "0.1e-400", "0"},
    {"NegativeZeroFromTinyText", "-1e-50", "0"},
    {"RangeCheckEdgeBelow", "0.99999999", "1"},
    {"RangeCheckEdgeAbove", "100.000001", "100"},
    {"JustAboveHundred", "100.00001", "100"},
};

using RewriteTest = LocaleTableTest<RewriteRow>;

TEST_P(RewriteTest, NextLoadShowsDisplayForm) {
    const std::optional<float> value = FloatFromFieldText(row().typed);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(FloatToFieldText(*value), row().shown);
}

TQ_INSTANTIATE_LOCALE_TABLE(RewriteTest, kRewriteTable);

// A shown text is a fixed point for normal floats: reading it and showing the result gives
// the same text again, except where six digits in exponent form read back as a whole number
// below 2^31, which is then written with all its digits: that text is a fixed point and holds the
// same value. (Subnormals have too few bits for that: '1.5e-045' shows as '1.4013e-045'.)
TEST(RoundTripStability, ShownTextIsShownAgain) {
    for (uint32_t bits = 0x00800000u; bits < 0x7F800000u; bits += 4093) {
        for (const uint32_t signedBits : {bits, bits | 0x80000000u}) {
            const std::string text = FloatToFieldText(FromBits(signedBits));
            const std::optional<float> back = FloatFromFieldText(text);
            ASSERT_TRUE(back.has_value()) << text;
            const std::string again = FloatToFieldText(*back);
            const bool wholeBelowTwoTo31 = std::fabs(*back) < 0x1p31f && std::trunc(*back) == *back;
            if (again != text) {
                ASSERT_TRUE(wholeBelowTwoTo31 && text.find('e') != std::string::npos)
                    << std::hex << signedBits << " '" << text << "' -> '" << again << "'";
                ASSERT_EQ(again.find_first_not_of("-0123456789"), std::string::npos) << again;
            }
            const std::optional<float> backAgain = FloatFromFieldText(again);
            ASSERT_TRUE(backAgain.has_value()) << again;
            ASSERT_EQ(Bits(*backAgain), Bits(*back)) << again;
            ASSERT_EQ(FloatToFieldText(*backAgain), again);
        }
    }
}

TEST(RoundTripStability, SixDigitsOfAWholeNumberComeBackInFull) {
    // 1000190.5 shows six digits; they read as the whole number 1000190, which keeps all.
    EXPECT_EQ(FloatToFieldText(1000190.5f), "1.00019e+006");
    EXPECT_EQ(FloatToFieldText(*FloatFromFieldText("1.00019e+006")), "1000190");
}

TEST(RoundTripStability, SubnormalTextMayChange) {
    EXPECT_EQ(FloatToFieldText(*FloatFromFieldText("1.5e-045")), "1.4013e-045");
}

} // namespace
} // namespace tq::test
