// Finding and replacing values in the text of an initialization file.
#include "settings/IniText.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <string_view>

namespace tq::ini {
namespace {

using ::tq::test::RowName;

// A lookup and its expected outcome. The text stands for the content of an entire file, and
// section and key are spelled as the caller passes them, which may differ in case from the
// spelling in the text.
struct FindRow {
    const char* name;
    std::string_view text;
    std::string_view section;
    std::string_view key;
    // nullopt means the key was not found in the section, while "" means it is there with nothing
    // after the equals sign. The rows KeyInOtherSection and EmptyValue keep the two apart.
    std::optional<std::string_view> value;
};

class FindValueTest : public ::testing::TestWithParam<FindRow> {};

TEST_P(FindValueTest, Value) {
    const FindRow& row = GetParam();
    // An optional without a value never equals one holding "", so a lookup that confused an absent
    // key with an empty value fails here.
    EXPECT_EQ(FindValue(row.text, row.section, row.key), row.value);
}

// Names match whatever their case, blanks around names and values do not count, and the first of
// two equal keys wins. A key belongs to the nearest section header above it: in AmongOtherSections
// the 5 under [A] is passed over and the 2 under [TQ] is found. In ByteOrderMarkOnlyAtStart the
// three bytes on the second line spoil the header, so [TQ] is not found there.
INSTANTIATE_TEST_SUITE_P(
    IniText, FindValueTest,
    ::testing::Values(
        FindRow{"KeyInSection", "[TQ]\nCentCheck=0\n", "TQ", "CentCheck", "0"},
        FindRow{"MixedCaseNames", "[tQ]\ncENTcHECK=1\n", "TQ", "CentCheck", "1"},
        FindRow{"BlanksAroundNamesAndValue", "  [ TQ ]  \n \tCentCheck  =  7\n", "TQ", "CentCheck",
                "7"},
        FindRow{"CrlfLines", "[TQ]\r\nCentCheck=1\r\nSplashOn=2\r\n", "TQ", "CentCheck", "1"},
        FindRow{"NoFinalLineEnding", "[TQ]\nCentCheck=1", "TQ", "CentCheck", "1"},
        FindRow{"AmongOtherSections", "[A]\nCentCheck=5\n\n[TQ]\n; note\nCentCheck=2\n[B]\n", "TQ",
                "CentCheck", "2"},
        FindRow{"KeyInOtherSection", "[Other]\nCentCheck=1\n[TQ]\nSplashOn=1\n", "TQ", "CentCheck",
                std::nullopt},
        FindRow{"KeyBeforeAnySection", "CentCheck=1\n[TQ]\n", "TQ", "CentCheck", std::nullopt},
        FindRow{"CommentedOutKey", "[TQ]\n;CentCheck=1\n#CentCheck=1\n", "TQ", "CentCheck",
                std::nullopt},
        FindRow{"NoSection", "SplashOn=1\n", "TQ", "SplashOn", std::nullopt},
        FindRow{"EmptyText", "", "TQ", "SplashOn", std::nullopt},
        FindRow{"PrefixOfKeyIsNotKey", "[TQ]\nCentCheckX=1\n", "TQ", "CentCheck", std::nullopt},
        FindRow{"FirstOfTwoKeys", "[TQ]\nCentCheck=0\nCentCheck=1\n", "TQ", "CentCheck", "0"},
        FindRow{"EmptyValue", "[TQ]\nCentCheck=\n", "TQ", "CentCheck", ""},
        FindRow{"CarriageReturnAtEnd", "[TQ]\nCentCheck=1\r", "TQ", "CentCheck", "1"},
        FindRow{"SectionWithoutBracketBeforeCarriageReturnAtEnd", "[TQ\r", "TQ", "CentCheck",
                std::nullopt},
        // A UTF-8 byte-order mark, as some editors save, is not part of the first line.
        FindRow{"ByteOrderMarkBeforeSection", "\xEF\xBB\xBF[TQ]\nCentCheck=0\n", "TQ", "CentCheck",
                "0"},
        FindRow{"ByteOrderMarkOnlyAtStart", "[A]\n\xEF\xBB\xBF[TQ]\nCentCheck=0\n", "TQ",
                "CentCheck", std::nullopt}),
    RowName{});

struct IntegerRow {
    const char* name;
    std::string_view value;
    // A text without leading digits gives 0, so the result alone does not tell a written zero from
    // a word.
    int integer;
};

class LeadingIntegerTest : public ::testing::TestWithParam<IntegerRow> {};

TEST_P(LeadingIntegerTest, Value) {
    EXPECT_EQ(LeadingInteger(GetParam().value), GetParam().integer);
}

// Leading blanks are passed over, then digits count up to the first other character, so "12abc"
// gives 12. A sign is not a digit, which is why "-1" and "+1" both give 0. Values too large stop
// at INT_MAX: 2147483647 is still exact, 2147483648 gives the same result, and a number of 23
// digits must not wrap round either.
INSTANTIATE_TEST_SUITE_P(
    IniText, LeadingIntegerTest,
    ::testing::Values(IntegerRow{"Zero", "0", 0}, IntegerRow{"One", "1", 1},
                      IntegerRow{"Two", "2", 2}, IntegerRow{"Five", "5", 5},
                      IntegerRow{"LeadingZeros", "007", 7},
                      IntegerRow{"LeadingBlanks", " \t12", 12},
                      IntegerRow{"TrailingText", "12abc", 12}, IntegerRow{"Word", "yes", 0},
                      IntegerRow{"Empty", "", 0}, IntegerRow{"Minus", "-1", 0},
                      IntegerRow{"Plus", "+1", 0}, IntegerRow{"Largest", "2147483647", INT_MAX},
                      IntegerRow{"JustTooLarge", "2147483648", INT_MAX},
                      IntegerRow{"FarTooLarge", "99999999999999999999999", INT_MAX}),
    RowName{});

// An edit of a text in section TQ, which the test passes itself, so the rows have no field for the
// section.
struct WithValueRow {
    const char* name;
    std::string_view text;
    std::string_view key;
    std::string_view value;
    std::string_view expected;
};

class WithValueTest : public ::testing::TestWithParam<WithValueRow> {};

TEST_P(WithValueTest, Text) {
    const WithValueRow& row = GetParam();
    // The complete text is compared, so a change to a comment, a blank line or a line ending
    // outside the edited value fails as well.
    EXPECT_EQ(WithValue(row.text, "TQ", row.key, row.value), row.expected);
}

// A present key has just its value exchanged; the spacing before it stays, and a missing final
// line ending is not added. A new key goes after the last line of its section that is not blank:
// in NewKeyAfterBlankLinesInsideSection C=3 follows B=2, ahead of the two blank lines before [O].
// An unterminated last line is completed first, or the new line would run into it. A final "\r" is
// completed with "\n" alone, and added lines follow the text's CRLF endings.
INSTANTIATE_TEST_SUITE_P(
    IniText, WithValueTest,
    ::testing::Values(
        WithValueRow{"EmptyText", "", "CentCheck", "1", "[TQ]\nCentCheck=1\n"},
        WithValueRow{"ReplaceInPlace",
                     "; settings\n[TQ]\nSplashOn=1\nCentCheck=0\nSamplesCheck=1\n\n[Other]\nX=2\n",
                     "CentCheck", "1",
                     "; settings\n[TQ]\nSplashOn=1\nCentCheck=1\nSamplesCheck=1\n\n[Other]\nX=2\n"},
        WithValueRow{"ReplaceKeepsSpellingAndSpacing", "[tq]\n  centcheck = 12\n", "CentCheck", "0",
                     "[tq]\n  centcheck = 0\n"},
        WithValueRow{"ReplaceEmptyValue", "[TQ]\nCentCheck=\n", "CentCheck", "1",
                     "[TQ]\nCentCheck=1\n"},
        WithValueRow{"ReplaceWithoutFinalLineEnding", "[TQ]\nCentCheck=0", "CentCheck", "1",
                     "[TQ]\nCentCheck=1"},
        WithValueRow{"NewKeyAtEndOfSection", "[TQ]\nSplashOn=1\n\n[Other]\nCentCheck=2\n",
                     "CentCheck", "1", "[TQ]\nSplashOn=1\nCentCheck=1\n\n[Other]\nCentCheck=2\n"},
        WithValueRow{"NewKeyAfterBlankLinesInsideSection", "[TQ]\nA=1\n\nB=2\n\n\n[O]\n", "C", "3",
                     "[TQ]\nA=1\n\nB=2\nC=3\n\n\n[O]\n"},
        WithValueRow{"NewKeyInEmptySection", "[TQ]\n[Other]\n", "CentCheck", "1",
                     "[TQ]\nCentCheck=1\n[Other]\n"},
        WithValueRow{"NewKeyAfterUnterminatedLine", "[TQ]\nSplashOn=1", "CentCheck", "1",
                     "[TQ]\nSplashOn=1\nCentCheck=1\n"},
        WithValueRow{"NewSectionAtEnd", "[Other]\nX=2\n", "CentCheck", "1",
                     "[Other]\nX=2\n[TQ]\nCentCheck=1\n"},
        WithValueRow{"NewSectionAfterUnterminatedLine", "[Other]\nX=2", "CentCheck", "1",
                     "[Other]\nX=2\n[TQ]\nCentCheck=1\n"},
        WithValueRow{"CrlfNewKey", "[TQ]\r\nSplashOn=1\r\n", "CentCheck", "1",
                     "[TQ]\r\nSplashOn=1\r\nCentCheck=1\r\n"},
        WithValueRow{"CrlfReplace", "[TQ]\r\nCentCheck=0\r\n", "CentCheck", "1",
                     "[TQ]\r\nCentCheck=1\r\n"},
        WithValueRow{"CrlfNewSection", "[Other]\r\nX=2\r\n", "CentCheck", "1",
                     "[Other]\r\nX=2\r\n[TQ]\r\nCentCheck=1\r\n"},
        // Found by the settings fuzz target: the value was written under a second "[TQ]" while
        // the completed line ending made the first one the section that is read.
        WithValueRow{"NewKeyAfterCarriageReturnAtEnd", "[TQ\r", "CentCheck", "1",
                     "[TQ\r\nCentCheck=1\n"},
        WithValueRow{"ReplaceBeforeCarriageReturnAtEnd", "[TQ]\r\nCentCheck=0\r", "CentCheck", "1",
                     "[TQ]\r\nCentCheck=1\r"},
        WithValueRow{"NewSectionAfterCarriageReturnAtEnd", "[A]\r\nX=1\r", "CentCheck", "1",
                     "[A]\r\nX=1\r\n[TQ]\r\nCentCheck=1\r\n"},
        WithValueRow{"ByteOrderMarkReplace", "\xEF\xBB\xBF[TQ]\r\nCentCheck=0\r\n", "CentCheck",
                     "1", "\xEF\xBB\xBF[TQ]\r\nCentCheck=1\r\n"},
        WithValueRow{"ByteOrderMarkNewKey", "\xEF\xBB\xBF[TQ]\nSplashOn=1\n", "CentCheck", "1",
                     "\xEF\xBB\xBF[TQ]\nSplashOn=1\nCentCheck=1\n"},
        WithValueRow{"ByteOrderMarkOnly", "\xEF\xBB\xBF", "CentCheck", "1",
                     "\xEF\xBB\xBF[TQ]\nCentCheck=1\n"},
        WithValueRow{"ByteOrderMarkNewSection", "\xEF\xBB\xBF[A]\r\nX=1\r\n", "CentCheck", "1",
                     "\xEF\xBB\xBF[A]\r\nX=1\r\n[TQ]\r\nCentCheck=1\r\n"}),
    RowName{});

struct WritableRow {
    const char* name;
    // Points to the predicate under test, so one table serves sections, keys and values.
    bool (*check)(std::string_view);
    std::string_view text;
    bool writable;
};

class WritableTest : public ::testing::TestWithParam<WritableRow> {};

TEST_P(WritableTest, Check) {
    EXPECT_EQ(GetParam().check(GetParam().text), GetParam().writable);
}

// The refused texts would not read back as what was written. A "]" ends a section name early, "="
// splits a key, and a leading "[" or ";" turns the key's line into a header or a comment. Blanks
// at the ends of a name are dropped on reading, so "TQ " would come back as "TQ". An empty value
// is allowed although empty names are not. ValueNul gives the length 2 explicitly, because a view
// made from the bare literal would end before the NUL and pass as "1".
INSTANTIATE_TEST_SUITE_P(
    IniText, WritableTest,
    ::testing::Values(WritableRow{"SectionPlain", IsWritableSection, "TQ", true},
                      WritableRow{"SectionEmpty", IsWritableSection, "", false},
                      WritableRow{"SectionNewline", IsWritableSection, "TQ\n[X", false},
                      WritableRow{"SectionBracket", IsWritableSection, "T]Q", false},
                      WritableRow{"SectionBlankEnd", IsWritableSection, "TQ ", false},
                      WritableRow{"KeyPlain", IsWritableKey, "CentCheck", true},
                      WritableRow{"KeyEmpty", IsWritableKey, "", false},
                      WritableRow{"KeyEquals", IsWritableKey, "Cent=Check", false},
                      WritableRow{"KeyBracket", IsWritableKey, "[CentCheck", false},
                      WritableRow{"KeyComment", IsWritableKey, ";CentCheck", false},
                      WritableRow{"KeyCarriageReturn", IsWritableKey, "Cent\rCheck", false},
                      WritableRow{"KeyBlankStart", IsWritableKey, " CentCheck", false},
                      WritableRow{"ValueDigit", IsWritableValue, "1", true},
                      WritableRow{"ValueEmpty", IsWritableValue, "", true},
                      WritableRow{"ValueNewline", IsWritableValue, "1\n[Other]", false},
                      WritableRow{"ValueNul", IsWritableValue, std::string_view("1\0", 2), false}),
    RowName{});

} // namespace
} // namespace tq::ini
