// The names derived from the program file, and where a modal dialog opens.
#include "platform/Application.h"
#include "platform/qt/Placement.h"
#include "support/ThisProgram.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tq {
namespace {

struct NameRow {
    std::string_view name;
    std::string_view path;
    std::string_view applicationName;
    std::string_view helpPath;
};

// Folders with dots and files without an extension are the rule here; the file name alone
// decides, and a leading dot belongs to the name.
constexpr NameRow kNameRows[] = {
    {"SystemProgram", "/usr/bin/tq", "tq", "/usr/bin/tq.HLP"},
    {"DotFolder", "/home/u/.local/bin/tq", "tq", "/home/u/.local/bin/tq.HLP"},
    {"WithExtension", "/opt/calc.exe", "calc", "/opt/calc.HLP"},
    {"TwoDots", "/opt/tq.tar.gz", "tq.tar", "/opt/tq.tar.HLP"},
    {"OtherPlatformPath", "C:\\Tools\\calc.exe", "calc", "C:\\Tools\\calc.HLP"},
    {"DriveOnly", "C:calc.exe", "calc", "C:calc.HLP"},
    {"HiddenFile", "/home/u/.tq", ".tq", "/home/u/.tq.HLP"},
    {"TrailingDot", "/opt/tq.", "tq", "/opt/tq.HLP"},
    {"BareName", "tq", "tq", "tq.HLP"},
    {"Empty", "", "", ".HLP"},
};

TEST(ProgramNames, DerivedFromTheProgramFile) {
    for (const NameRow& row : kNameRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ApplicationNameFromPath(row.path), row.applicationName);
        EXPECT_EQ(HelpPathFromPath(row.path), row.helpPath);
    }
}

TEST(ProgramNames, SetProgramPathSetsBothNames) {
    const std::string previousName = ApplicationName();
    SetProgramPath("/srv/apps/metro.bin");
    EXPECT_EQ(ApplicationName(), "metro");
    EXPECT_EQ(HelpFilePath(), "/srv/apps/metro.HLP");
    SetProgramPath(test::ThisProgramPath());
    EXPECT_EQ(ApplicationName(), previousName);
}

constexpr Rect kWork{0, 0, 1280, 760};
constexpr Rect kAroundOrigin{-100, -100, 100, 100};

struct PlaceRow {
    std::string_view name;
    Rect centreOn;
    int width;
    int height;
    Point expected;
    Rect workArea = kWork;
};

constexpr PlaceRow kPlaceRows[] = {
    // The calculator window alone: centred in the work area.
    {"WorkArea", kWork, 663, 400, {309, 180}},
    // Odd sizes and centres truncate toward zero.
    {"OddSizes", {0, 0, 101, 51}, 11, 7, {45, 22}},
    {"OverOwner", {100, 100, 763, 500}, 211, 140, {326, 230}},
    // Standing out to the right and the bottom: moved inside.
    {"PastRightBottom", {900, 600, 1280, 760}, 400, 300, {880, 460}},
    // Standing out to the left and the top: moved inside.
    {"PastLeftTop", {-200, -100, 100, 100}, 400, 300, {0, 0}},
    // Larger than the work area: its left and top edges win.
    {"LargerThanWorkArea", kWork, 1400, 900, {0, 0}},
    // A negative centre truncates toward zero too: (-3 + 0) / 2 is -1, not -2.
    {"NegativeCentre", {-3, -3, 0, 0}, 2, 2, {-2, -2}, kAroundOrigin},
};

TEST(DialogPlacement, CentredAndKeptInTheWorkArea) {
    for (const PlaceRow& row : kPlaceRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(qt::CentredPosition(row.centreOn, row.width, row.height, row.workArea),
                  row.expected);
    }
}

} // namespace
} // namespace tq
