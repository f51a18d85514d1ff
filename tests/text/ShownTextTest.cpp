// File names as shown and printed: control characters and bytes that are not UTF-8 escaped,
// everything else kept.
#include "text/ShownText.h"

#include <gtest/gtest.h>

#include <string>

namespace tq {
namespace {

struct EscapeRow {
    const char* name;
    std::string text;
    std::string shown;
};

TEST(ShownText, EscapesControlsAndBytesThatAreNotUtf8) {
    const EscapeRow rows[] = {
        {"Plain", "loops/break 120.wav", "loops/break 120.wav"},
        {"NewlineTabReturn", "a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"EscapeSequence", "red\x1b[31m.wav", "red\\x1b[31m.wav"},
        {"BellAndDelete", std::string("x\x07y\x7f", 4), "x\\x07y\\x7f"},
        {"Nul", std::string("a\0b", 3), "a\\x00b"},
        // U+0085 (NEL) and U+009B (CSI) are C1 controls; U+00E9 and U+266A are letters.
        {"C1Controls", "\xc2\x85\xc2\x9b", "\\u0085\\u009b"},
        {"Utf8Kept", "caf\xc3\xa9 \xe2\x99\xaa.wav", "caf\xc3\xa9 \xe2\x99\xaa.wav"},
        {"NotUtf8", "loop\xff\xfe.wav", "loop\\xff\\xfe.wav"},
        {"CutSequence", "a\xe2\x99", "a\\xe2\\x99"},
        {"Overlong", "\xc0\xaf", "\\xc0\\xaf"},
        {"BackslashKept", "a\\b", "a\\b"},
    };
    for (const EscapeRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EscapeControls(row.text), row.shown);
    }
}

TEST(ShownText, ValidUtf8) {
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("caf\xc3\xa9"));
    EXPECT_FALSE(IsValidUtf8("caf\xc3"));
    EXPECT_FALSE(IsValidUtf8("\xed\xa0\x80"));     // a surrogate
    EXPECT_FALSE(IsValidUtf8("\xf4\x90\x80\x80")); // past U+10FFFF
}

} // namespace
} // namespace tq
