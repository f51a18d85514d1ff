// The tempo of synthetic samples, one table: loops of 1 beat to 8 bars at 70-200 bpm, cuts a
// sixteenth of a bar (a quarter beat) too long, and sounds without a beat.
//
// Expected figures by formula:
// - a loop of N beats lasting F frames at rate R (F the nearest whole frame to N x 60 x R / bpm):
//   N beats, N / 4 bars, the tempo bpm as typed (a loop of N beats at it lasts F to within one
//   frame), from the length; where the octave heard differs (heardAs), N x heardAs beats;
// - a cut of N + 1/4 beats: not a loop, the tempo of the music (the fixture's bpm, within the
//   envelope's resolution of 2 %), beats = seconds x tempo / 60;
// - no beat: the length rule, the power of two of bars B from 1 to 64 with 240 x B / seconds in
//   [80, 160), tempo 240 x B / seconds, or no tempo at all when none fits.
#include "tempo/TempoAnalysis.h"

#include "support/RowName.h"
#include "testsound/TempoFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>

namespace tq::tempo {
namespace {

using test::Pattern;

enum class Verdict { Loop, NotLoop, NoBeat };

struct TempoCase {
    const char* name;
    Pattern pattern;
    double bpm;       // the fixture's tempo
    double beatsLong; // its length in beats at that tempo
    std::int32_t channels;
    std::int32_t rate;
    Verdict verdict;
    std::optional<std::int32_t> lengthBars; // NoBeat: the length rule's bars
    // The octave heard, against the fixture's tempo: where the sound shows no backbeat and no
    // kick's bar, the prior decides, and of the octaves T x 2^k the one nearest 120 bpm on a log
    // scale is heard (70 -> 140, 180 and 200 -> 90 and 100, 174 -> 87).
    double heardAs = 1;
    friend void PrintTo(const TempoCase& row, std::ostream* out) { *out << row.name; }
};

constexpr auto kLoop = Verdict::Loop;
constexpr auto kCut = Verdict::NotLoop;
constexpr auto kNone = Verdict::NoBeat;

const TempoCase kTempoCases[] = {
    // Loops, trimmed to the frame.
    {"Clicks120FourBars", Pattern::Clicks, 120, 16, 2, 44100, kLoop, {}},
    {"Clicks70OneBar", Pattern::Clicks, 70, 4, 1, 44100, kLoop, {}, 2},
    {"Clicks200EightBars", Pattern::Clicks, 200, 32, 2, 48000, kLoop, {}, 0.5},
    {"Clicks100ThreeBeats", Pattern::Clicks, 100, 3, 1, 44100, kLoop, {}},
    {"Backbeat90TwoBars", Pattern::Backbeat, 90, 8, 2, 44100, kLoop, {}},
    {"Backbeat136TwoBeats", Pattern::Backbeat, 136, 2, 2, 44100, kLoop, {}},
    {"Backbeat160FourBars", Pattern::Backbeat, 160, 16, 2, 96000, kLoop, {}},
    {"TwoStep174TwoBars", Pattern::TwoStep, 174, 8, 2, 44100, kLoop, {}},
    {"TwoStep172_7TwoBars", Pattern::TwoStep, 172.7, 8, 2, 44100, kLoop, {}},
    {"TwoStep178EightBars", Pattern::TwoStep, 178, 32, 2, 44100, kLoop, {}},
    {"FourFloor180TwoBars", Pattern::FourFloor, 180, 8, 2, 44100, kLoop, {}, 0.5},
    {"FourFloor125OneBeat", Pattern::FourFloor, 125, 1, 2, 44100, kLoop, {}},
    {"FourFloor128HalfBar", Pattern::FourFloor, 128, 2, 2, 48000, kLoop, {}},
    // Hats on the off-beats are no beat of their own, a kick on the "and" of 3 halves nothing, a
    // two-step whose beats differ from each other still has a beat, and three beats are three.
    {"FourFloor90FourBars", Pattern::FourFloor, 90, 16, 2, 44100, kLoop, {}},
    {"Backbeat100ThreeBeats", Pattern::Backbeat, 100, 3, 1, 44100, kLoop, {}},
    {"TwoStep120TwoBars", Pattern::TwoStep, 120, 8, 2, 44100, kLoop, {}},
    {"TwoStep80FourBars", Pattern::TwoStep, 80, 16, 2, 44100, kLoop, {}},
    // Sixteenth hats over a kick that repeats only bar by bar: the eighths are no beat at 70 or
    // 100 bpm, nor is the half bar at 174, nor the three sixteenths between two kicks.
    {"Funk100EightBars", Pattern::Funk, 100, 32, 2, 44100, kLoop, {}},
    {"Funk174EightBars", Pattern::Funk, 174, 32, 2, 44100, kLoop, {}},
    {"Funk100FourBarsLong", Pattern::Funk, 100, 16.25, 2, 44100, kCut, {}},
    {"Broken70EightBars", Pattern::Broken, 70, 32, 2, 44100, kLoop, {}},
    {"Broken100EightBars", Pattern::Broken, 100, 32, 2, 44100, kLoop, {}},
    {"Broken70FourBarsLong", Pattern::Broken, 70, 16.25, 2, 44100, kCut, {}},
    // At 170 the prior alone would hear 85 as likely: the kick repeats bar by bar and the snare
    // lands on 2 and 4 between the kicks, at 170.
    {"Broken170TwoBars", Pattern::Broken, 170, 8, 2, 44100, kLoop, {}},
    // A busy ride over a sparse kick and snare that lands on no backbeat: the prior's octave.
    {"Ride174EightBars", Pattern::Ride, 174, 32, 2, 44100, kLoop, {}, 0.5},
    {"Ride70EightBars", Pattern::Ride, 70, 32, 2, 44100, kLoop, {}, 2},
    {"Ride130FourBarsLong", Pattern::Ride, 130, 16.25, 2, 44100, kCut, {}},
    // At 80 the ride's sixteenths and a snare on no backbeat would let the prior hear 160: the
    // kick's bar, four beats of 80, says 80.
    {"Ride80TwoBars", Pattern::Ride, 80, 8, 2, 44100, kLoop, {}},
    // Hits over a cymbal's wash stand out of a busy level: one beat is still a beat, and a beat
    // and a sixteenth (five sixteenths) no loop.
    {"Washed130OneBeat", Pattern::Washed, 130, 1, 2, 44100, kLoop, {}},
    {"Washed200OneBeat", Pattern::Washed, 200, 1, 1, 48000, kLoop, {}},
    {"Washed100BeatAndASixteenth", Pattern::Washed, 100, 1.25, 2, 44100, kCut, {}},
    {"Washed174TwoBars", Pattern::Washed, 174, 8, 2, 44100, kLoop, {}},
    // A funk pattern as a drummer plays it, every hit up to 10 ms early or late: its two bars
    // are alike enough to be two bars, not one bar at half the tempo.
    {"Played130TwoBars", Pattern::Played, 130, 8, 2, 44100, kLoop, {}},
    {"Played160TwoBars", Pattern::Played, 160, 8, 2, 44100, kLoop, {}},
    {"Played174TwoBars", Pattern::Played, 174, 8, 2, 44100, kLoop, {}},
    // Cut a sixteenth of a bar too long.
    {"Clicks120OneBarLong", Pattern::Clicks, 120, 4.25, 2, 44100, kCut, {}},
    {"Clicks200OneBarLong", Pattern::Clicks, 200, 4.25, 2, 44100, kCut, {}, 0.5},
    {"TwoStep174TwoBarsLong", Pattern::TwoStep, 174, 8.25, 2, 44100, kCut, {}},
    {"Dragged122OneBarLong", Pattern::Dragged, 122, 4.25, 2, 44100, kCut, {}},
    {"Amen168OneBarLong", Pattern::Amen, 168, 4.25, 2, 44100, kCut, {}},
    // Looped to be heard, a break cut a sixteenth long stumbles at every turn; its snares on the
    // fast count's 2 and 4 show once through.
    {"Amen172OneBarLong", Pattern::Amen, 172, 4.25, 2, 44100, kCut, {}},
    {"Amen175OneBarLong", Pattern::Amen, 175, 4.25, 2, 44100, kCut, {}},
    {"Amen172TwoBarsLong", Pattern::Amen, 172, 8.25, 2, 44100, kCut, {}},
    {"Backbeat90EightBarsLong", Pattern::Backbeat, 90, 32.25, 2, 44100, kCut, {}},
    {"FourFloor128HalfBarLong", Pattern::FourFloor, 128, 2.25, 2, 44100, kCut, {}},
    // Looped to be heard, a short cut repeats at its own length; its beat is still the music's.
    {"Backbeat120ThreeBeatsLong", Pattern::Backbeat, 120, 3.25, 2, 44100, kCut, {}},
    {"TwoStep174OneBarLong", Pattern::TwoStep, 174, 4.25, 2, 44100, kCut, {}},
    // No beat. Seconds = beatsLong x 60 / bpm: 2 s (1 bar at 120), 3 s (1 bar at 80, as 2 bars
    // give 160), 2.5 s (1 bar at 96), 4 s (2 bars at 120), 0.5 s (no power of two fits).
    {"Silence2s", Pattern::Silence, 120, 4, 2, 44100, kNone, 1},
    {"Noise3s", Pattern::Noise, 120, 6, 2, 44100, kNone, 1},
    {"SingleHit2_5s", Pattern::SingleHit, 120, 5, 1, 44100, kNone, 1},
    // A one-shot of 70 ms whose attack and body are two clicks 35 ms apart: no beat, and no
    // power of two of bars puts 240 x bars / 0.07 into [80, 160), so no tempo at all.
    {"OneShot70ms", Pattern::Clicks, 60.0 / 0.035, 2, 1, 44100, kNone, std::nullopt},
    {"HeldTone4s", Pattern::HeldTone, 120, 8, 2, 48000, kNone, 2},
    {"Silence0_5s", Pattern::Silence, 120, 1, 1, 44100, kNone, std::nullopt},
    // At 2 kHz a frame of the onset envelope outlasts a drum hit: the length decides (4 s, 2 bars
    // at 120), and no tempo comes out infinite.
    {"Backbeat120At2kHz", Pattern::Backbeat, 120, 8, 1, 2000, kNone, 2},
};

class TempoAnalysisTest : public ::testing::TestWithParam<TempoCase> {};

TEST_P(TempoAnalysisTest, FindsBeatsVerdictAndTempo) {
    const TempoCase& row = GetParam();
    const auto frames =
        static_cast<std::int64_t>(std::llround(row.beatsLong * 60.0 * row.rate / row.bpm));
    const double seconds = static_cast<double>(frames) / row.rate;
    const std::vector<float> sound =
        test::MakeSound(row.pattern, row.bpm, row.channels, row.rate, frames);
    const TempoEstimate found = AnalyseTempo(sound, row.channels, row.rate, frames);

    switch (row.verdict) {
    case Verdict::Loop: {
        ASSERT_TRUE(found.beat);
        EXPECT_TRUE(found.loop);
        EXPECT_EQ(found.source, TempoSource::Length);
        ASSERT_TRUE(found.beats && found.bars && found.tempo && found.tempoMusic);
        const double beats = row.beatsLong * row.heardAs;
        EXPECT_EQ(*found.beats, beats);
        EXPECT_EQ(*found.bars, beats / 4);
        // F rounds N x 60 x R / bpm to the frame, so a loop of N beats at the fixture's bpm lasts
        // F to within half a frame: the tempo is the bpm as typed (174, not 173.999...).
        EXPECT_EQ(*found.tempo, row.bpm * row.heardAs);
        EXPECT_NEAR(*found.tempoMusic, row.bpm * row.heardAs, 0.02 * row.bpm * row.heardAs);
        break;
    }
    case Verdict::NotLoop:
        ASSERT_TRUE(found.beat);
        EXPECT_FALSE(found.loop);
        EXPECT_EQ(found.source, TempoSource::Music);
        ASSERT_TRUE(found.beats && found.bars && found.tempo && found.tempoMusic);
        EXPECT_NEAR(*found.tempo, row.bpm * row.heardAs, 0.02 * row.bpm * row.heardAs);
        EXPECT_EQ(*found.tempo, *found.tempoMusic);
        EXPECT_NEAR(*found.beats, seconds * *found.tempo / 60.0, 1e-9);
        EXPECT_NEAR(*found.bars, *found.beats / 4, 1e-12);
        break;
    case Verdict::NoBeat:
        EXPECT_FALSE(found.beat);
        EXPECT_FALSE(found.tempoMusic);
        EXPECT_EQ(found.source, TempoSource::Length);
        if (row.lengthBars) {
            EXPECT_TRUE(found.loop);
            ASSERT_TRUE(found.bars && found.beats && found.tempo);
            EXPECT_EQ(*found.bars, *row.lengthBars);
            EXPECT_EQ(*found.beats, 4.0 * *row.lengthBars);
            EXPECT_NEAR(*found.tempo, 240.0 * *row.lengthBars / seconds, 1e-9);
        } else {
            EXPECT_FALSE(found.loop);
            EXPECT_FALSE(found.tempo || found.beats || found.bars);
        }
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(TempoAnalysis, TempoAnalysisTest, ::testing::ValuesIn(kTempoCases),
                         test::RowName());

// A cut of a bar and a sixteenth whose beat the music shows at half its tempo (an electro kick
// that repeats by the half bar) lasts a little over two of those slow beats: too few to fold, so
// the finest grid decides, and seventeen sixteenths are no whole number of beats. Before, such a
// cut was taken for a two-beat loop at 6 % under the music's tempo. Only the verdict is checked
// here: which octave the music shows is the table's business.
TEST(TempoAnalysisShortCut, BarAndASixteenthIsNoLoop) {
    constexpr std::int32_t kRate = 44100;
    for (const double bpm : {130.0, 160.0, 190.0}) {
        const auto frames = static_cast<std::int64_t>(std::llround(4.25 * 60.0 * kRate / bpm));
        const std::vector<float> sound = test::MakeSound(Pattern::Electro, bpm, 2, kRate, frames);
        const TempoEstimate found = AnalyseTempo(sound, 2, kRate, frames);
        ASSERT_TRUE(found.beat) << bpm;
        EXPECT_FALSE(found.loop) << bpm;
        EXPECT_EQ(found.source, TempoSource::Music) << bpm;
    }
}

} // namespace
} // namespace tq::tempo
