// Delay times for the ten note values. Expected floats were computed beforehand from the rule:
// quarter from 60/bpm in double, quarter triplet from the stored quarter, shorter notes from
// 60/bpm rounded to float, each triplet from its straight value before rounding.
#include "core/Calculate.h"

#include "support/FloatBits.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>

namespace tq {
namespace {

using test::RowName;
using test::SameFloat;

struct DelayRow {
    const char* name;
    float bpm;
    std::array<float, kDelayCount> delays; // 4th, 4t, 8th, 8t, 16th, 16t, 32th, 32t, 64th, 64t
};

class DelayTimes : public ::testing::TestWithParam<DelayRow> {};

TEST_P(DelayTimes, AllTen) {
    const DelayRow& row = GetParam();
    CalculatorValues values;
    values.m_fDelayBpm = row.bpm;
    Calculate(values, PitchCompensation{});
    for (std::size_t i = 0; i < kDelayCount; ++i) {
        EXPECT_TRUE(SameFloat(values.m_fDelay[i], row.delays[i])) << "delay " << i;
    }
}

// At 46 bpm every other reading of the rule gives different floats: the quarter from the rounded
// beat (1304.3479), the quarter triplet from the unrounded quarter, the straight notes from the
// unrounded beat, the triplets from the rounded straight values.
INSTANTIATE_TEST_SUITE_P(
    Calculate, DelayTimes,
    ::testing::Values(DelayRow{"Tempo120",
                               120.0f,
                               {500.0f, 333.33334f, 250.0f, 166.66667f, 125.0f, 83.333336f, 62.5f,
                                41.666668f, 31.25f, 20.833334f}},
                      DelayRow{"Tempo46",
                               46.0f,
                               {1304.3478f, 869.5652f, 652.17395f, 434.78262f, 326.08698f,
                                217.39131f, 163.04349f, 108.695656f, 81.52174f, 54.347828f}},
                      DelayRow{"Tempo91",
                               91.0f,
                               {659.34064f, 439.56042f, 329.67035f, 219.78023f, 164.83517f,
                                109.890114f, 82.41759f, 54.945057f, 41.208794f, 27.472528f}}),
    RowName{});

} // namespace
} // namespace tq
