// The stages of the music's period, each on envelopes drawn by hand: hits (a value of 1, or the
// height given) at known places of a repeating pattern, nothing elsewhere. The expected lags follow
// from the patterns: a pattern of period P repeats at P and its multiples, and hits every G values
// make a grid of step G.
#include "tempo/MusicPeriod.h"
#include "tempo/Periodicity.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace tq::tempo {
namespace {

// A hit: its place within the pattern and its height.
struct Hit {
    double at;
    float height = 1.0f;
};

// `size` values: the hits of a pattern `period` values long, over and over from value 0.
std::vector<float> Envelope(std::size_t size, double period, const std::vector<Hit>& hits) {
    std::vector<float> values(size, 0.0f);
    for (double start = 0; start < static_cast<double>(size); start += period) {
        for (const Hit& hit : hits) {
            const auto at = static_cast<std::size_t>(std::lround(start + hit.at));
            if (at < size) {
                values[at] += hit.height;
            }
        }
    }
    return values;
}

// A deterministic rough envelope with no period (xorshift32).
std::vector<float> Rough(std::size_t size) {
    std::vector<float> values(size);
    std::uint32_t state = 2463534242u;
    for (float& v : values) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        v = static_cast<float>(state % 1000u) / 1000.0f;
    }
    return values;
}

// Values per second, as the onset envelope's at 11 kHz: the pulse is looked for down to 43 values
// (kFastestPulseBpm).
constexpr double kRate = 344.5;

// -- Stage 1: the pulse ---------------------------------------------------------------------------

struct PulseCase {
    const char* name;
    std::vector<float> envelope;
    double repeat;
    double pulse;       // 0: none
    double ofLength;    // the fastest grid that divides the length into a power of two; 0: none
    double length = -1; // the sound's length, if not the looped one
};

std::vector<PulseCase> PulseCases() {
    return {
        // Even hits every 60 values (eighths at 172 bpm): the grid is 60.
        {"EvenGrid", Envelope(6000, 60, {{0}}), 0, 60, 0},
        // A bar of 240 with a loud first beat and three softer ones: still a grid of 60.
        {"AccentedBar", Envelope(6000, 240, {{0, 2}, {60}, {120}, {180}}), 0, 60, 0},
        // Hits at 0 and 90 of every 240: 90 and 150 are syncopations that divide 240 into no
        // power of two (240 / 90 = 2.7, 240 / 150 = 1.6); the grid is the bar itself.
        {"SyncopationIsNoGrid", Envelope(6000, 240, {{0}, {90}}), 0, 240, 0},
        // A 300-value sound looped: hits every 75 within it.
        {"LoopedShortSound", Envelope(3000, 300, {{0}, {75}, {150}, {225}}), 300, 75, 75},
        // A 320-value bar looped: beats every 80 and hits every 60 from 0 (0, 60, 120, 180, 240,
        // 300). Five pairs of hits 60 apart and five 80 apart (300 to the next bar's 60 among
        // them): the fastest grid is 60, which divides the bar into 5.3; 80 divides it into 4.
        {"LoopedDottedBar",
         Envelope(3200, 320, {{0}, {60}, {80}, {120}, {160}, {180}, {240}, {300}}), 320, 60, 80},
        // No period at all.
        // A figure of five even steps of 50, the first loud, over and over in a sound of 3,200
        // (a kick every five eighths through eight bars): the grid 50 divides the figure into no
        // power of two (five), so the figure itself is the sound's pulse; the length holds the
        // grid 64 times.
        {"FiguresOfFiveInEightBars", Envelope(3200, 250, {{0, 2}, {50}, {100}, {150}, {200}}), 0,
         250, 50, 3200},
        {"Rough", Rough(6000), 0, 0, 0},
    };
}

class PulseTest : public ::testing::TestWithParam<PulseCase> {};

TEST_P(PulseTest, FindsTheGrid) {
    const PulseCase& row = GetParam();
    const std::vector<double> rho = Autocorrelation(row.envelope, row.envelope.size() * 11 / 20);
    const Pulse found =
        FindPulse(rho, kRate, row.repeat, row.length >= 0 ? row.length : row.repeat);
    if (row.pulse == 0) {
        EXPECT_EQ(found.lag, 0);
        EXPECT_LT(found.strongest, kLeastStrength);
    } else {
        EXPECT_NEAR(found.lag, row.pulse, 0.5);
    }
    EXPECT_NEAR(found.ofLength, row.ofLength, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Stages, PulseTest, ::testing::ValuesIn(PulseCases()), test::RowName());

// -- Stage 2: the candidate beats -----------------------------------------------------------------

struct CandidatesCase {
    const char* name;
    double pulse;
    double shortest;
    double longest;
    std::vector<double> beats;
};

const CandidatesCase kCandidatesCases[] = {
    // 10 x 2, x 4, x 8 lie in [20, 90].
    {"PowersOfTwoUp", 10, 20, 90, {20, 40, 80}},
    // 100 / 2 and / 4 lie in [20, 60].
    {"PowersOfTwoDown", 100, 20, 60, {25, 50}},
    // 11 x 2 = 22 and x 4 = 44 miss [30, 35]; 11 x 3 = 33 fits.
    {"ThreeWhenNoneFits", 11, 30, 35, {33}},
    // 7: 28, 56, 21 and 42 all miss [30, 35].
    {"NoneAtAll", 7, 30, 35, {}},
    {"NoPulse", 0, 20, 90, {}},
};

class CandidatesTest : public ::testing::TestWithParam<CandidatesCase> {};

TEST_P(CandidatesTest, OctavesOfThePulseInRange) {
    const CandidatesCase& row = GetParam();
    EXPECT_EQ(CandidateBeats(row.pulse, row.shortest, row.longest), row.beats);
}

INSTANTIATE_TEST_SUITE_P(Stages, CandidatesTest, ::testing::ValuesIn(kCandidatesCases),
                         test::RowName());

// -- Stage 4: the measure -------------------------------------------------------------------------

struct MeasureCase {
    const char* name;
    std::vector<float> envelope;
    double beat;
    bool heard;
    double period;
};

std::vector<MeasureCase> MeasureCases() {
    return {
        // Hits every 40.3 values, asked near 40: the multiples measure the fraction.
        {"FractionalPeriod", Envelope(4000, 40.3, {{0}}), 40, true, 40.3},
        // Kick and snare alternate every 40 (different heights): it repeats fully at 80.
        {"AlternatingHits", Envelope(4000, 80, {{0, 2}, {40}}), 40, true, 40},
        {"RoughIsNoBeat", Rough(4000), 40, false, 0},
        {"NoBeatAsked", Envelope(4000, 40, {{0}}), 0, false, 0},
    };
}

class MeasureTest : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(MeasureTest, StrengthAndFinePeriod) {
    const MeasureCase& row = GetParam();
    const std::vector<double> rho = Autocorrelation(row.envelope, 2200);
    const MusicPeriod found = MeasureBeat(rho, row.beat, 10);
    EXPECT_EQ(found.beat, row.heard);
    if (row.heard) {
        EXPECT_NEAR(found.period, row.period, 0.05);
        EXPECT_GE(found.strength, kLeastStrength);
        EXPECT_LE(found.strength, 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, MeasureTest, ::testing::ValuesIn(MeasureCases()), test::RowName());

// -- The stages together
// ---------------------------------------------------------------------------

TEST(FindMusicPeriod, ALoopedCutsBeatIsHeardWhereItsSeamPullsThePulseOff) {
    // A cut of 266 values looped (a beat of 211, 98 bpm, and 55 values more) with a hit at 0 and
    // at 211: one pair of hits 211 apart each turn, and one 55 apart across the seam, as strong.
    // The fastest lag is 55, whose octaves (110, 220) miss the beat by 4 %, further than a peak's
    // reach (1.5 %): each is taken at the highest peak within kLoopedPeakReach instead, and 220
    // finds the beat, 211, to within the envelope's resolution of 2 % (the measure refines it on a
    // multiple, which the seam may pull a little).
    const std::vector<float> envelope = Envelope(16 * 266, 266, {{0}, {211}});
    const MusicPeriod music =
        FindMusicPeriod(envelope, {envelope, envelope, {}, {}}, kRate, 55, 215, 266);
    ASSERT_TRUE(music.beat);
    EXPECT_NEAR(music.period, 211, 0.02 * 211);
}

} // namespace
} // namespace tq::tempo
