// A loop's tempo as the musician typed it, and the analysis's range and alternatives.
//
// TypedTempo(beats, frames, rate): the whole bpm b, else the one-decimal bpm, nearest the exact
// tempo 60 x beats x rate / frames, when |60 x beats x rate / b - frames| <= max(1, beats / 4)
// (a frame a bar); else the exact.
#include "tempo/TempoAnalysis.h"
#include "tempo/TempoEstimate.h"

#include "support/RowName.h"
#include "testsound/TempoFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace tq::tempo {
namespace {

struct TypedCase {
    const char* name;
    double beats;
    std::int64_t frames;
    double rate;
    double typed; // 0: the exact tempo
};

const TypedCase kTypedCases[] = {
    // A bar at 174: 4 x 60 x 44100 / 174 = 60827.59 -> 60828 frames; 4 of it are 1.66 frames
    // over 16 beats at 174, within 4.
    {"Bar174Repeated4", 16, 4 * 60828, 44100, 174},
    {"Bar174", 4, 60828, 44100, 174},
    // 8 x 60 x 48000 / 172.7 = 133410.54 -> 133411 frames: 172 and 173 miss by hundreds.
    {"OneDecimal", 8, 133411, 48000, 172.7},
    // One frame off is still 120 (16 x 60 x 44100 / 120 = 352800).
    {"OneFrameLong", 16, 352801, 44100, 120},
    // Five frames off 4 bars is not: the exact 60 x 16 x 44100 / 352805.
    {"FiveFramesLong", 16, 352805, 44100, 0},
    // Two frames off one bar is not (4 x 60 x 44100 / 120 = 88200).
    {"TwoFramesLongOneBar", 4, 88202, 44100, 0},
    // 100 frames off 120 and no one-decimal bpm within a frame: exact.
    {"NoTypedTempo", 16, 352900, 44100, 0},
};

class TypedTempoTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedTempoTest, WholeOrOneDecimalWithinAFrame) {
    const TypedCase& row = GetParam();
    const double exact = 60.0 * row.beats * row.rate / static_cast<double>(row.frames);
    EXPECT_EQ(TypedTempo(row.beats, row.frames, row.rate), row.typed > 0 ? row.typed : exact);
}

INSTANTIATE_TEST_SUITE_P(Typed, TypedTempoTest, ::testing::ValuesIn(kTypedCases), test::RowName());

// A two-step loop at 174 with a range of 60-100 is read at 87 (its only octave there), and without
// one at 174 with 87 among the alternatives, each weaker than the reading and as strong or weaker
// than the one before.
TEST(TempoRangeTest, RangeBoundsTheChoiceAndAlternativesFollow) {
    constexpr std::int32_t kRate = 44100;
    const std::int64_t frames = 2 * 60828; // 2 bars at 174 (4 x 60 x 44100 / 174 = 60827.6)
    const std::vector<float> sound = test::MakeSound(test::Pattern::TwoStep, 174, 2, kRate, frames);

    const TempoEstimate free = AnalyseTempo(sound, 2, kRate, frames);
    ASSERT_TRUE(free.tempo && free.loop);
    EXPECT_EQ(*free.tempo, 174);
    ASSERT_FALSE(free.alternatives.empty());
    EXPECT_EQ(free.alternatives.front().tempo, 87);
    EXPECT_EQ(free.alternatives.front().beats, 4);
    for (std::size_t i = 0; i < free.alternatives.size(); ++i) {
        EXPECT_LE(free.alternatives[i].strength, free.strength);
        EXPECT_GE(free.alternatives[i].strength, 0);
        if (i > 0) {
            EXPECT_LE(free.alternatives[i].strength, free.alternatives[i - 1].strength);
        }
    }

    const TempoEstimate slow = AnalyseTempo(sound, 2, kRate, frames, TempoRange{60, 100});
    ASSERT_TRUE(slow.tempo && slow.loop);
    EXPECT_EQ(*slow.tempo, 87);
    EXPECT_EQ(*slow.beats, 4);
}

} // namespace
} // namespace tq::tempo
