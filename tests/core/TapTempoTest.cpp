// Tap tempo over synthetic tap series: the fit, its spread, and where a series starts over.
//
// Expected figures come from Python's own regression over the taps that form the last series,
// picked by hand from the rules (a ratio outside 0.6 to 1.8 of the median interval, or a pause):
//   b, a = statistics.linear_regression(range(n), ts); bpm = 60 / b
//   s2 = sum((t - a - b * i) ** 2 for i, t in enumerate(ts)) / (n - 2)
//   spread = 60 * sqrt(s2 / sum((i - (n - 1) / 2) ** 2 for i in range(n))) / b ** 2
#include "core/TapTempo.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace tq {
namespace {

using test::RowName;

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Taps `interval` seconds apart from `start`, each moved by its jitter in milliseconds.
std::vector<double> Played(double start, double interval, const std::vector<int>& jitterMs) {
    std::vector<double> times;
    for (std::size_t i = 0; i < jitterMs.size(); ++i) {
        times.push_back(start + interval * static_cast<double>(i) + jitterMs[i] / 1000.0);
    }
    return times;
}

std::vector<double> Join(std::vector<double> first, const std::vector<double>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct SeriesRow {
    const char* name;
    std::vector<double> times; // seconds
    int taps;                  // in the last series
    double bpm;                // kNone: no tempo yet
    double spread;             // kNone: no spread yet
    // The tempo the taps were played at, and how close the fit and its spread must come to it;
    // 0 where the row is about something else.
    double played = 0.0;
    double within = 0.0;
    friend void PrintTo(const SeriesRow& row, std::ostream* out) { *out << row.name; }
};

constexpr double kSlow35 = 60.0 / 35.0; // seconds per beat at 35 bpm

const SeriesRow kSeriesRows[] = {
    // 120 bpm played with up to 15 ms either way: all sixteen taps form one series.
    {"Jitter120", Played(0.0, 0.5, {12, -7, 3, -15, 9, -11, 14, 0, -4, 15, -13, 6, -9, 2, 11, -6}),
     16, 120.00882417824842, 0.13517146475308342, 120.0, 0.2},
    // A bounce 40 ms after the fourth beat is below 0.6 of the 0.5 s median: the series starts
    // over from the bounce, and the beats after it join it.
    {"DoubledTap", Join({0.0, 0.5, 1.0, 1.5, 1.54}, Played(2.0, 0.5, {0, 0, 0, 0, 0, 0, 0})), 8,
     120.80536912751678, 0.4681007542639194, 120.0, 1.0},
    // The beat at 2.0 is missing: 1.0 s is above 1.8 times the median, the series starts at 2.5.
    {"MissedBeat", {0.0, 0.5, 1.0, 1.5, 2.5, 3.0, 3.5, 4.0}, 4, 120.0, 0.0, 120.0, 1e-9},
    // 3 s without a tap, then 100 bpm: only the taps after the pause count.
    {"PauseThenNewTempo", {0.0, 0.5, 1.0, 1.5, 4.5, 5.1, 5.7, 6.3}, 4, 100.0, 0.0, 100.0, 1e-9},
    // A second tap 3 s after the first: a pause, not an interval of 20 bpm.
    {"PauseAfterFirstTap", {0.0, 3.0}, 1, kNone, kNone},
    // At 35 bpm three intervals (5.14 s) outlast 2 s: a beat 2.2 s late (1.28 of the median)
    // stays in the series.
    {"SlowLateBeatStays",
     {0.0, kSlow35, 2 * kSlow35, 2 * kSlow35 + 2.2, 3 * kSlow35 + 2.2},
     5,
     32.25806451612903,
     0.8423764927406958},
    {"Slow40", Played(0.0, 1.5, {0, 8, -6, 10, -3, 5}), 6, 39.99390569056144, 0.04510834184191925,
     40.0, 0.1},
    {"Fast300", Played(0.0, 0.2, {0, 3, -2, 5, -4, 1, -5, 2, 4, -3, 0, -1}), 12, 300.19943318988135,
     0.41177052231480044, 300.0, 0.5},
    // The first figure: two taps give a tempo, but no residual to judge its spread by.
    {"TwoTapsOnly", {10.0, 10.5}, 2, 120.0, kNone, 120.0, 1e-9},
    {"OneTap", {3.0}, 1, kNone, kNone},
    // A tap at or before the previous one cannot continue the series.
    {"ClockWentBack", {0.0, 0.5, 1.0, 0.9}, 1, kNone, kNone},
    {"SameTimeTwice", {0.0, 0.5, 1.0, 1.0, 1.5}, 2, 120.0, kNone},
    // An X server's millisecond clock near its 32-bit end: only differences count.
    {"LargeClockOrigin", Played(4294960.0, 0.5, {0, 0, 0, 0, 0, 0, 0, 0}), 8, 120.0, 0.0},
};

class TapTempoSeriesTest : public ::testing::TestWithParam<SeriesRow> {};

TEST_P(TapTempoSeriesTest, Estimate) {
    const SeriesRow& row = GetParam();
    TapTempo tapper;
    TapEstimate estimate;
    for (const double t : row.times) {
        estimate = tapper.Tap(t);
    }
    EXPECT_EQ(estimate.taps, row.taps);
    ASSERT_EQ(estimate.HasTempo(), !std::isnan(row.bpm)) << "bpm " << estimate.bpm;
    ASSERT_EQ(estimate.HasSpread(), !std::isnan(row.spread)) << "spread " << estimate.spread;
    if (estimate.HasTempo()) {
        EXPECT_NEAR(estimate.bpm, row.bpm, 1e-6);
    }
    if (estimate.HasSpread()) {
        EXPECT_NEAR(estimate.spread, row.spread, 1e-6);
    }
    if (row.within > 0.0) {
        EXPECT_NEAR(estimate.bpm, row.played, row.within);
        if (estimate.HasSpread()) {
            EXPECT_LE(estimate.spread, row.within);
        }
    }
    const TapEstimate again = tapper.Estimate();
    EXPECT_EQ(again.taps, estimate.taps) << "Estimate() repeats the last tap's answer";
}

INSTANTIATE_TEST_SUITE_P(TapTempo, TapTempoSeriesTest, ::testing::ValuesIn(kSeriesRows), RowName{});

TEST(TapTempo, NothingBeforeTheFirstTap) {
    const TapTempo tapper;
    for (const TapEstimate& estimate : {tapper.Estimate(), TapEstimate{}}) {
        EXPECT_EQ(estimate.taps, 0);
        EXPECT_FALSE(estimate.HasTempo());
        EXPECT_FALSE(estimate.HasSpread());
    }
}

TEST(TapTempo, ResetForgetsTheSeries) {
    TapTempo tapper;
    tapper.Tap(0.0);
    tapper.Tap(0.5);
    tapper.Reset();
    const TapEstimate estimate = tapper.Tap(0.6);
    EXPECT_EQ(estimate.taps, 1) << "0.1 s after the last tap, yet no interval of a series";
    EXPECT_FALSE(estimate.HasTempo());
}

// The figure OK puts in: the whole bpm when it lies within two standard errors of the fit, else
// the fit to 0.1 bpm. Estimates made by hand, so the edges sit exactly where the rule puts them.
struct RoundingRow {
    const char* name;
    double bpm;
    double spread; // NaN: two taps, no standard error
    double rounded;
    friend void PrintTo(const RoundingRow& row, std::ostream* out) { *out << row.name; }
};

const RoundingRow kRoundingRows[] = {
    // Eight taps 0.5 s apart on a millisecond clock: 119.991 +- 0.01, 120 lies 0.009 away.
    {"EightTapsAt120", 119.991, 0.01, 120.0},
    // 0.25 away from 120 (both exact in binary): within two spreads of 0.125, on the edge.
    {"OnTheEdgeOfTwoSpreads", 120.25, 0.125, 120.0},
    {"JustBeyondTwoSpreads", 120.25, 0.124, 120.3},
    {"BelowAWholeBpmBeyond", 119.7, 0.1, 119.7},
    {"PerfectTapsOffWhole", 93.75, 0.0, 93.8}, // 60 / 0.64: half a tenth rounds away from zero
    {"PerfectTapsOnWhole", 100.0, 0.0, 100.0},
    {"TwoTapsToATenth", 119.96, kNone, 120.0},
    {"TwoTapsBelow", 119.94, kNone, 119.9},
    {"LargeSpreadStillWhole", 87.4, 5.0, 87.0},
};

class TapRoundingTest : public ::testing::TestWithParam<RoundingRow> {};

TEST_P(TapRoundingTest, RoundsToWholeWithinTwoSpreads) {
    const RoundingRow& row = GetParam();
    TapEstimate estimate;
    estimate.taps = std::isnan(row.spread) ? 2 : 8;
    estimate.bpm = row.bpm;
    estimate.spread = row.spread;
    EXPECT_NEAR(RoundedTempo(estimate), row.rounded, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Edges, TapRoundingTest, ::testing::ValuesIn(kRoundingRows), RowName());

TEST(TapRounding, NoTempoNoFigure) {
    EXPECT_TRUE(std::isnan(RoundedTempo(TapEstimate{})));
}

} // namespace
} // namespace tq
