// Integers in fields: reading with saturation and rejection, and writing.
#include "TextLocale.h"
#include "text/NumberText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tq::test {
namespace {

using test::PrintTo; // rows print as their names

using namespace std::string_view_literals;

// The fixture reads `name` to print a row and to build its test name, so a name needs to be unique
// in its table and made of letters, digits and underscores, as googletest demands.
struct IntReadRow {
    const char* name;
    std::string_view text;
    std::optional<int32_t> value; // std::nullopt: the text is rejected
};

constexpr std::optional<int32_t> kRejected = std::nullopt;

// A number outside the int32_t range is clamped to the nearer limit (2147483648 gives 2147483647),
// whereas malformed text is rejected. A sign before nothing but zeros counts as malformed: "-0" is
// rejected though "0", "00" and "-0007" are read. Blanks and tabs may surround the number but not
// split it. The EmbeddedNul row needs its sv suffix: built from a plain literal, the view would
// end before the NUL and hold just "5".
constexpr IntReadRow kIntReadTable[] = {
    {"Twelve", "12", 12},
    {"NegativeInBlanks", " -7 ", -7},
    {"PlusSign", "+3", 3},
    {"LeadingZeros", "007", 7},
    {"Zero", "0", 0},
    {"DoubleZero", "00", 0},
    {"ZeroInBlanksAndTabs", " \t0\t ", 0},
    {"Largest", "2147483647", 2147483647},
    {"Smallest", "-2147483648", INT32_MIN},
    {"ElevenNinesSaturate", "99999999999", 2147483647},
    {"NegativeElevenNinesSaturate", "-99999999999", INT32_MIN},
    {"JustAboveLargestSaturates", "2147483648", 2147483647},
    {"JustBelowSmallestSaturates", "-2147483649", INT32_MIN},
    {"NegativeLeadingZeros", "-0007", -7},
    {"Empty", "", kRejected},
    {"OnlyBlanks", "  ", kRejected},
    {"MinusZero", "-0", kRejected},
    {"PlusZero", "+0", kRejected},
    {"MinusZeros", "-000", kRejected},
    {"SignOnly", "-", kRejected},
    {"TwoSigns", "+-3", kRejected},
    {"Fraction", "3.5", kRejected},
    {"TrailingPoint", "3.", kRejected},
    {"Exponent", "1e3", kRejected},
    {"TrailingLetters", "12abc", kRejected},
    {"BlankInside", "4 2", kRejected},
    {"BlankAfterSign", "- 5", kRejected},
    {"Hexadecimal", "0x1A", kRejected},
    {"NewlineIsNoBlank", "5\n", kRejected},
    {"EmbeddedNul", "5\0"sv, kRejected},
    {"HighBytes", "\x80", kRejected},
    {"ZeroThenLetters", "0abc", kRejected},
};

using IntFromFieldTextTest = LocaleTableTest<IntReadRow>;

TEST_P(IntFromFieldTextTest, ReadsOrRejects) {
    EXPECT_EQ(IntFromFieldText(row().text), row().value);
}

TQ_INSTANTIATE_LOCALE_TABLE(IntFromFieldTextTest, kIntReadTable);

// Length alone neither rejects nor saturates: 100000 zeros before "42" still give 42. The "x"
// after 100000 ones shows that the text has to be checked to its end even once the value has
// overflowed.
TEST(IntFromFieldTextLength, LongTextsSaturateOrReject) {
    EXPECT_EQ(IntFromFieldText(std::string(100000, '9')), 2147483647);
    EXPECT_EQ(IntFromFieldText("-" + std::string(100000, '9')), INT32_MIN);
    EXPECT_EQ(IntFromFieldText(std::string(100000, '0') + "42"), 42);
    EXPECT_EQ(IntFromFieldText(std::string(100000, '0')), 0);
    EXPECT_EQ(IntFromFieldText("-" + std::string(100000, '0')), std::nullopt);
    EXPECT_EQ(IntFromFieldText(std::string(100000, '1') + "x"), std::nullopt);
}

struct IntWriteRow {
    const char* name;
    int32_t value;
    std::string_view text;
};

// 1234567 would show digit grouping taken from the locale, and INT32_MIN has no positive int32_t
// counterpart, so it can't be written by negating it first.
constexpr IntWriteRow kIntWriteTable[] = {
    {"Zero", 0, "0"},
    {"Seven", 7, "7"},
    {"MinusSeven", -7, "-7"},
    {"ThousandsWithoutSeparator", 1234567, "1234567"},
    {"Largest", 2147483647, "2147483647"},
    {"Smallest", INT32_MIN, "-2147483648"},
};

using IntToFieldTextTest = LocaleTableTest<IntWriteRow>;

TEST_P(IntToFieldTextTest, WritesDecimal) {
    EXPECT_EQ(IntToFieldText(row().value), row().text);
    // Zero passes here because it is written without a sign; "-0" would be rejected.
    EXPECT_EQ(IntFromFieldText(IntToFieldText(row().value)), row().value);
}

TQ_INSTANTIATE_LOCALE_TABLE(IntToFieldTextTest, kIntWriteTable);

} // namespace
} // namespace tq::test
