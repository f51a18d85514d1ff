// The octave choice's cues on envelopes made by hand: one value a hit, nothing between, so that
// every expected figure follows from where the hits are.
//
// 100 envelope values a second and a beat of 50 values (120 bpm); the bar of four beats is 200
// values, and eight bars are given. With hits alone, the median column of a fold is 0, and a
// hit's column is 1 wherever it plays in every bar.
#include "tempo/OctaveChoice.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace tq::tempo {
namespace {

constexpr double kRate = 100;
constexpr double kBeat = 50;
constexpr std::size_t kBar = 200;
constexpr std::size_t kBars = 8;

// Eight bars with a hit of `level` on each of `beats` (in beats from the bar's start).
std::vector<float> Hits(std::initializer_list<double> beats, float level = 1.0f) {
    std::vector<float> values(kBars * kBar, 0.0f);
    for (std::size_t bar = 0; bar < kBars; ++bar) {
        for (const double beat : beats) {
            values[bar * kBar + static_cast<std::size_t>(beat * kBeat)] = level;
        }
    }
    return values;
}

TEST(Alternation, SnaresOnTwoAndFourBetweenKicksAlternateAtTheirBeatAlone) {
    const std::vector<float> kick = Hits({0, 2});
    const std::vector<float> snare = Hits({1, 3});
    // At the beat, the snares repeat two beats apart and never one beat apart: 1 - 0, and
    // every snare has a kick a beat before it.
    EXPECT_NEAR(Alternation(snare, kick, kBeat, kRate), 1.0, 1e-9);
    // At half the tempo (a beat of 100), a snare on every beat: as alike one beat apart as two.
    EXPECT_EQ(Alternation(snare, kick, 2 * kBeat, kRate), 0.0);
    // At twice the tempo (a beat of 25), the bar folds to 100 values with one snare in it: alike
    // at neither lag.
    EXPECT_EQ(Alternation(snare, kick, kBeat / 2, kRate), 0.0);
}

TEST(Alternation, HitsOnEveryBeatAreNoBackbeatAtTwiceTheirTempo) {
    // At twice the tempo a hit on every beat lands on every other beat, as snares on 2 and 4 do;
    // what tells them apart is what lies between. Clicks sound in both bands alike: all of the
    // snare band is the kicks' spill. Claps with no kick: nothing between them.
    const std::vector<float> clicks = Hits({0, 1, 2, 3});
    EXPECT_EQ(Alternation(clicks, clicks, kBeat / 2, kRate), 0.0);
    const std::vector<float> none(kBars * kBar, 0.0f);
    EXPECT_EQ(Alternation(clicks, none, kBeat / 2, kRate), 0.0);
}

TEST(Alternation, KicksSpillIsTakenAwayFromTheSnareBand) {
    // Each kick also brings half the snare band's loudest column, as a kick's click does: what
    // is left is the snares on 2 and 4.
    const std::vector<float> kick = Hits({0, 2});
    std::vector<float> snare = Hits({1, 3});
    const std::vector<float> spill = Hits({0, 2}, 0.5f);
    for (std::size_t i = 0; i < snare.size(); ++i) {
        snare[i] += spill[i];
    }
    EXPECT_NEAR(Alternation(snare, kick, kBeat, kRate), 1.0, 1e-9);
}

TEST(Alternation, KicksSpillIsFoundWhereTheClickPeaksAColumnLater) {
    // The kick band rises over two values and the kick's click peaks in the snare band on the
    // second, at half the snare band's top: in the kick's first column the snare band shows
    // nothing. The click is found a value later all the same and taken away, and what is left is
    // the snares on 2 and 4 alone, as in the first test: 1.
    std::vector<float> kick = Hits({0, 2});
    std::vector<float> snare = Hits({1, 3});
    const std::vector<float> body = Hits({0.02, 2.02}); // a value after each kick (0.02 x 50)
    const std::vector<float> click = Hits({0.02, 2.02}, 0.5f);
    for (std::size_t i = 0; i < snare.size(); ++i) {
        kick[i] += body[i];
        snare[i] += click[i];
    }
    EXPECT_NEAR(Alternation(snare, kick, kBeat, kRate), 1.0, 1e-9);
}

TEST(Alternation, SoftHitsBetweenKicksCountAsFarAsTheyAreLoud) {
    // A kick on every beat, its click the snare band's top, and hats on the "and"s at 0.3 of it.
    // At twice the tempo (a beat of 25) the kicks land on 1 and 3 and the hats on 2 and 4,
    // between them: they alternate fully (1 - 0), but are 0.3 of the band's top once the clicks
    // are taken away: 0.3.
    const std::vector<float> kick = Hits({0, 1, 2, 3});
    std::vector<float> snare = Hits({0, 1, 2, 3});
    const std::vector<float> hats = Hits({0.5, 1.5, 2.5, 3.5}, 0.3f);
    for (std::size_t i = 0; i < snare.size(); ++i) {
        snare[i] += hats[i];
    }
    EXPECT_NEAR(Alternation(snare, kick, kBeat / 2, kRate), 0.3, 1e-6);
}

TEST(Backbeat, ClearOnTwoAndFourAndNothingBelowTheLeastDifference) {
    const std::vector<float> kick = Hits({0, 2});
    // Snares on 2 and 4 alone: (1 - 0), from kLeastBackbeat up scaled to 1.
    EXPECT_NEAR(Backbeat(Hits({1, 3}), kick, kBeat, kRate), 1.0, 1e-9);
    // Snares on every beat, 2 and 4 a tenth louder: a difference of 0.1 of the loudest column,
    // below kLeastBackbeat.
    std::vector<float> snare = Hits({1, 3});
    const std::vector<float> softer = Hits({0, 2}, 0.9f);
    for (std::size_t i = 0; i < snare.size(); ++i) {
        snare[i] += softer[i];
    }
    ASSERT_LT(0.1, kLeastBackbeat);
    EXPECT_EQ(Backbeat(snare, kick, kBeat, kRate), 0.0);
}

TEST(OctaveScore, WeighsTheDrumsWhereTheBandsHoldTheBarsAskedFor) {
    // One bar and a half of snares on 2 and 4 between kicks (300 values): at the beat (120 bpm)
    // the backbeat and the alternation are both 1, as in Backbeat's and Alternation's tests, but
    // only where one bar is enough; asked for two, the prior alone scores.
    std::vector<float> kick = Hits({0, 2});
    std::vector<float> snare = Hits({1, 3});
    kick.resize(300);
    snare.resize(300);
    const double twoBars = OctaveScore(kBeat, snare, kick, kRate);
    const double oneBar = OctaveScore(kBeat, snare, kick, kRate, 1);
    EXPECT_EQ(twoBars, TempoPrior(120));
    EXPECT_NEAR(oneBar, TempoPrior(120) + kBackbeatWeight + kAlternationWeight, 1e-9);
}

TEST(OctaveScore, TheBackbeatTellsTheBeatWhereTheAlternationIsFaint) {
    // At 150 values a second the beat of 50 values is 180 bpm, and the prior prefers its half, 90.
    // Kicks on 1 and 3 and on the "and" of 3 (where the snare band is silent: the kicks spill
    // nothing into it), snares on 2 and 4 at 1 over hats on every beat at 2 in the snare band.
    // At the beat: snares and hats together on 2 and 4 (3) stand out of 1 and 3 (2) by a third
    // of the top, a backbeat of (1/3 - kLeastBackbeat) / (1 - kLeastBackbeat); the band, 2 3 2 3
    // in shares of the top 2/3 1 2/3 1, is alike two beats apart (1) more than one (24/26) by
    // 1/13, every snare a beat from a kick and the loudest hit the top. At the half tempo the bar
    // of 400 values holds the pattern twice, the loud hits on its off-beat eighths: no backbeat,
    // alike every beat: the prior alone. The alternation alone would not outweigh the prior.
    constexpr double kFast = 150;
    std::vector<float> kick = Hits({0, 2, 2.5});
    std::vector<float> snare = Hits({0, 1, 2, 3}, 2.0f);
    const std::vector<float> snares = Hits({1, 3});
    for (std::size_t i = 0; i < snare.size(); ++i) {
        snare[i] += snares[i];
    }
    const double atBeat = OctaveScore(kBeat, snare, kick, kFast);
    const double atHalf = OctaveScore(2 * kBeat, snare, kick, kFast);
    const double backbeat = (1.0 / 3 - kLeastBackbeat) / (1 - kLeastBackbeat);
    EXPECT_NEAR(atBeat, TempoPrior(180) + kBackbeatWeight * backbeat + kAlternationWeight / 13,
                1e-9);
    EXPECT_NEAR(atHalf, TempoPrior(90), 1e-9);
    EXPECT_LT(TempoPrior(180) + kAlternationWeight / 13, TempoPrior(90));
    EXPECT_GT(atBeat, atHalf);
}

} // namespace
} // namespace tq::tempo
