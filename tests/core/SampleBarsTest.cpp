// The bars a loaded sample is taken to span: the power of two that puts 240 x bars / seconds
// into [80, 160) bpm. Expected figures by hand: 240 x bars / seconds.
#include "core/SampleBars.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace tq {
namespace {

using test::RowName;

struct BarsRow {
    const char* name;
    double seconds;
    std::optional<std::int32_t> bars;
};

class BarsForLength : public ::testing::TestWithParam<BarsRow> {};

TEST_P(BarsForLength, PowerOfTwo) {
    EXPECT_EQ(BarsForTempoRange(GetParam().seconds), GetParam().bars);
}

INSTANTIATE_TEST_SUITE_P(
    SampleBars, BarsForLength,
    ::testing::Values(BarsRow{"FourSecondsTwoBars", 4.0, 2}, // 1 bar: 60; 2 bars: 120
                      BarsRow{"TwoSecondsOneBar", 2.0, 1},   // 120
                      BarsRow{"ThreeSecondsIs80", 3.0, 1},   // exactly 80: in
                      BarsRow{"OneAndAHalfIs160", 1.5,
                              std::nullopt}, // exactly 160 at 1 bar: out, and no fewer
                      BarsRow{"JustOver1_5", 1.5000001, 1},    // 159.99999
                      BarsRow{"SixSecondsIs80AtTwo", 6.0, 2},  // 1 bar: 40; 2 bars: 80
                      BarsRow{"SevenAndAHalf", 7.5, 4},        // 2 bars: 64; 4 bars: 128
                      BarsRow{"LongLoop", 180.0, 64},          // 32 bars: 42.67; 64 bars: 85.33
                      BarsRow{"ExactlyTheLongest", 192.0, 64}, // 64 bars: 80
                      BarsRow{"TooLong", 192.5, std::nullopt}, // 64 bars: 79.79
                      BarsRow{"TooShort", 1.0, std::nullopt},  // 1 bar: 240
                      BarsRow{"Zero", 0.0, std::nullopt}, BarsRow{"Negative", -4.0, std::nullopt},
                      BarsRow{"NotANumber", std::numeric_limits<double>::quiet_NaN(), std::nullopt},
                      BarsRow{"Infinite", std::numeric_limits<double>::infinity(), std::nullopt}),
    RowName{});

} // namespace
} // namespace tq
