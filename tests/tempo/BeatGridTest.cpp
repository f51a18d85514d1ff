// The grid over a sample's picture: a line per beat from the start at the tempo's spacing, a bar
// line every 4 beats, as fractions of the length. The expected fractions are beat / beats.
#include "tempo/BeatGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tq::tempo {
namespace {

struct GridRow {
    const char* what;
    double beats;
    std::vector<GridLine> lines;
};

// A 2-bar loop at 174 bpm is 8 beats long whatever its tempo: its bar lines at 0, 1/2 and 1.
// A cut of 8.4 beats (2.1 bars) is not a loop: the lines keep the tempo's spacing, 1/8.4 of the
// width, and its second bar line at 8 / 8.4 falls short of the end by 0.4 beats.
const GridRow kGrids[] = {
    {"2-bar loop",
     8.0,
     {{0.0, true},
      {0.125, false},
      {0.25, false},
      {0.375, false},
      {0.5, true},
      {0.625, false},
      {0.75, false},
      {0.875, false},
      {1.0, true}}},
    {"cut of 2.1 bars",
     8.4,
     {{0.0, true},
      {1 / 8.4, false},
      {2 / 8.4, false},
      {3 / 8.4, false},
      {4 / 8.4, true},
      {5 / 8.4, false},
      {6 / 8.4, false},
      {7 / 8.4, false},
      {8 / 8.4, true}}},
    // Within a thousandth of a beat of 4: the last line lies on the end, the others at beat
    // / 4.0000004.
    {"a loop's count off by rounding",
     4.0000004,
     {{0.0, true},
      {1 / 4.0000004, false},
      {2 / 4.0000004, false},
      {3 / 4.0000004, false},
      {1.0, true}}},
    {"half a beat", 0.5, {{0.0, true}}},
    {"a bar and a half",
     6.0,
     {{0.0, true},
      {1 / 6.0, false},
      {2 / 6.0, false},
      {3 / 6.0, false},
      {4 / 6.0, true},
      {5 / 6.0, false},
      {1.0, false}}},
};

TEST(BeatGrid, LinesAtTheTempoSpacingFromTheStart) {
    for (const GridRow& row : kGrids) {
        SCOPED_TRACE(row.what);
        const std::vector<GridLine> lines = BeatGrid(row.beats);
        ASSERT_EQ(lines.size(), row.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR(lines[i].at, row.lines[i].at, 1e-12) << "line " << i;
            EXPECT_EQ(lines[i].bar, row.lines[i].bar) << "line " << i;
        }
    }
}

// The grid of a cut that is not a loop runs on at its tempo: its lines do not meet the end, as a
// grid stretched to the length would.
TEST(BeatGrid, ACutThatIsNoLoopDoesNotMeetTheEnd) {
    const std::vector<GridLine> lines = BeatGrid(8.4);
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(lines.back().at, 1.0);
    EXPECT_NEAR(1.0 - lines.back().at, 0.4 / 8.4, 1e-12); // 0.4 beats short
}

TEST(BeatGrid, NoGridForAnImpossibleCount) {
    for (const double beats : {0.0, -8.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(), kMostGridBeats + 1}) {
        EXPECT_TRUE(BeatGrid(beats).empty()) << beats;
    }
    EXPECT_EQ(BeatGrid(kMostGridBeats).size(), static_cast<std::size_t>(kMostGridBeats) + 1);
}

} // namespace
} // namespace tq::tempo
