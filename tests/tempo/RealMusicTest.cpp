// The tempo of sounds shaped as real music is: drum patterns at their genres' tempos with a bass
// line and chords under them, a bar trimmed to the frame and repeated, and songs played twice,
// padded with silence and six minutes long.
//
// Expected figures by formula:
// - a loop of N beats lasting F frames at rate R (F the nearest whole frame to N x 60 x R / bpm,
//   or a bar's F repeated): N beats, the tempo as typed, bpm itself (a loop of N beats at bpm
//   lasts F to within a frame a bar);
// - a song: the music's tempo within the envelope's resolution of 2 % of bpm, and no loop where it
//   lasts over 64 bars; played twice or padded with 30 s of silence either side, within 0.5 % of
//   the song once.
//
// Each cue of the octave choice has rows that fail without it: without the prior (TempoPrior),
// Techno140WithBassTwoBars and TempoAnalysisTest's FourFloor90FourBars; without the backbeat,
// OctaveChoiceTest's TheBackbeatTellsTheBeatWhereTheAlternationIsFaint (the patterns here show
// their snares' alternation as clearly as their backbeat, and the alternation weighs twice as
// much); without the snare's alternation, TwoStep174WithBassFourBars and
// TempoAnalysisTest's TwoStep174OneBarLong; without the kick's bar, TempoAnalysisTest's
// Ride80TwoBars, and with a bar's share of 0.7, Amen165FourBarsWithBass; and a cut's drums weighed
// looped rather than once through (kLeastBarsOnce), TempoAnalysisTest's Amen172OneBarLong and
// Amen175OneBarLong. OctaveChoiceTest pins the cues themselves on envelopes made by hand.
//
// A bar played dragging (the Dragged rows: each hit 4 ms later per beat into its bar) folds best
// about 1 % off its length's period; it is still a loop of its length's beats (kPlayedDrift), which
// those rows fail without; TempoAnalysisTest's cuts a sixteenth too long fail where it is loosened
// to a third of a beat.
//
// An amen-style break's snares three sixteenths apart make its fastest grid a dotted eighth, which
// fits no bar: the Amen loop rows fail without the grid a loop's length holds (Pulse::ofLength),
// TempoAnalysisTest's Amen cuts show a cut not made a loop by it.
#include "tempo/TempoAnalysis.h"

#include "support/RowName.h"
#include "testsound/TempoFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace tq::tempo {
namespace {

using test::Backing;
using test::Pattern;

constexpr std::int32_t kRate = 44100;
constexpr std::int32_t kChannels = 2;

std::int64_t FramesOf(double beats, double bpm, std::int32_t rate = kRate) {
    return std::llround(beats * 60.0 * rate / bpm);
}

std::vector<float> Repeated(const std::vector<float>& sound, int times) {
    std::vector<float> all;
    for (int i = 0; i < times; ++i) {
        all.insert(all.end(), sound.begin(), sound.end());
    }
    return all;
}

// -- Loops
// ------------------------------------------------------------------------------------------

struct LoopCase {
    const char* name;
    Pattern pattern;
    double bpm;
    double beats;   // the loop's length in beats
    int barRepeats; // 0: made whole; else one bar trimmed to the frame, repeated this many times
    Backing backing;
};

const LoopCase kLoopCases[] = {
    // One two-step bar at 174 trimmed to 60,828 frames (4 x 60 x 44100 / 174 = 60827.6) and
    // repeated 4 times: 174, the tempo as typed, not 2/5 of it, and 16 beats.
    {"TwoStep174BarFourTimes", Pattern::TwoStep, 174, 16, 4, Backing::None},
    {"TwoStep174BarEightTimes", Pattern::TwoStep, 174, 32, 8, Backing::BassAndChords},
    // The genres at their tempos with a bass line in the kick's band and chords: drum and bass at
    // 174 reads 174 (the snare on the fast count's 2 and 4), house at 128 reads 128 and hip-hop
    // at 90 reads 90 (the prior and the backbeat agree).
    {"TwoStep174WithBassFourBars", Pattern::TwoStep, 174, 16, 0, Backing::BassAndChords},
    {"TwoStep140WithBassFourBars", Pattern::TwoStep, 140, 16, 0, Backing::BassAndChords},
    {"House128WithBassFourBars", Pattern::FourFloor, 128, 16, 0, Backing::BassAndChords},
    {"House124WithBassOneBar", Pattern::FourFloor, 124, 4, 0, Backing::BassAndChords},
    {"HipHop90WithBassTwoBars", Pattern::HipHop, 90, 8, 0, Backing::BassAndChords},
    {"Rock100WithBassOneBar", Pattern::Backbeat, 100, 4, 0, Backing::BassAndChords},
    {"Techno140WithBassTwoBars", Pattern::FourFloor, 140, 8, 0, Backing::BassAndChords},
    // A broken beat at 180 over a bass line: the backbeat on the fast count's 2 and 4, not 90.
    {"Broken180WithBassTwoBars", Pattern::Broken, 180, 8, 0, Backing::BassAndChords},
    // An amen-style break, its snares three sixteenths apart: its dotted eighths repeat more
    // strongly than its eighths, and the grid the length holds tells the beat.
    {"Amen165OneBar", Pattern::Amen, 165, 4, 0, Backing::None},
    {"Amen172OneBar", Pattern::Amen, 172, 4, 0, Backing::None},
    {"Amen168TwoBars", Pattern::Amen, 168, 8, 0, Backing::None},
    {"Amen165OneBarWithBass", Pattern::Amen, 165, 4, 0, Backing::BassAndChords},
    // Its two-bar kick over a bass line that changes chord each bar: the kick band repeats at a
    // bar a little over half as much as at two (kBarShare).
    {"Amen165FourBarsWithBass", Pattern::Amen, 165, 16, 0, Backing::BassAndChords},
    // One bar played dragging, trimmed at its line: a loop of 4 beats at the tempo typed.
    {"Dragged95OneBar", Pattern::Dragged, 95, 4, 0, Backing::None},
    {"Dragged122OneBar", Pattern::Dragged, 122, 4, 0, Backing::None},
    {"Dragged140OneBar", Pattern::Dragged, 140, 4, 0, Backing::None},
    {"Dragged126TwoBars", Pattern::Dragged, 126, 8, 0, Backing::None},
    {"Dragged122OneBarWithBass", Pattern::Dragged, 122, 4, 0, Backing::BassAndChords},
};

class RealLoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(RealLoopTest, ReadsTheTempoAsTyped) {
    const LoopCase& row = GetParam();
    std::vector<float> sound;
    std::int64_t frames = 0;
    if (row.barRepeats > 0) {
        const std::int64_t bar = FramesOf(4, row.bpm);
        sound = Repeated(test::MakeSound(row.pattern, row.bpm, kChannels, kRate, bar, row.backing),
                         row.barRepeats);
        frames = bar * row.barRepeats;
    } else {
        frames = FramesOf(row.beats, row.bpm);
        sound = test::MakeSound(row.pattern, row.bpm, kChannels, kRate, frames, row.backing);
    }
    const TempoEstimate found = AnalyseTempo(sound, kChannels, kRate, frames);
    ASSERT_TRUE(found.beat && found.tempo && found.beats);
    EXPECT_TRUE(found.loop);
    EXPECT_EQ(*found.beats, row.beats);
    EXPECT_EQ(*found.tempo, row.bpm);
}

INSTANTIATE_TEST_SUITE_P(RealMusic, RealLoopTest, ::testing::ValuesIn(kLoopCases), test::RowName());

// -- Songs
// ------------------------------------------------------------------------------------------

// Songs are heard at 11025 Hz in mono, the rate the analysis listens at, so that six minutes stay
// small.
constexpr std::int32_t kSongRate = 11025;

enum class Shape { Once, Twice, Padded };

struct SongCase {
    const char* name;
    Pattern pattern;
    double bpm;
    double seconds; // the song once
    Shape shape;
};

const SongCase kSongCases[] = {
    // A song of 12.5 bars at 100 bpm, over 40 s once it is played twice or padded: each reads as
    // the song once, never as the length of its turn.
    {"Rock100Twice", Pattern::Backbeat, 100, 30, Shape::Twice},
    {"Rock100Padded", Pattern::Backbeat, 100, 30, Shape::Padded},
    // 150 s at 144 played twice (300 s, 180 bars): a tempo, not a fraction of one bpm.
    {"Rock144Twice", Pattern::Backbeat, 144, 150, Shape::Twice},
    // Six minutes at 87: a tempo all the way through.
    {"HipHop87SixMinutes", Pattern::HipHop, 87, 360, Shape::Once},
};

class RealSongTest : public ::testing::TestWithParam<SongCase> {};

TEST_P(RealSongTest, ReadsAsTheSongOnce) {
    const SongCase& row = GetParam();
    const std::int64_t frames = std::llround(row.seconds * kSongRate);
    const std::vector<float> once =
        test::MakeSound(row.pattern, row.bpm, 1, kSongRate, frames, Backing::BassAndChords);
    const TempoEstimate alone = AnalyseTempo(once, 1, kSongRate, frames);
    std::vector<float> sound;
    switch (row.shape) {
    case Shape::Once:
        sound = once;
        break;
    case Shape::Twice:
        sound = Repeated(once, 2);
        break;
    case Shape::Padded: {
        const std::vector<float> silence(static_cast<std::size_t>(30 * kSongRate), 0.0f);
        sound = silence;
        sound.insert(sound.end(), once.begin(), once.end());
        sound.insert(sound.end(), silence.begin(), silence.end());
        break;
    }
    }
    const auto total = static_cast<std::int64_t>(sound.size());
    const TempoEstimate found =
        row.shape == Shape::Once ? alone : AnalyseTempo(sound, 1, kSongRate, total);
    ASSERT_TRUE(found.beat && found.tempo && alone.tempo);
    EXPECT_NEAR(*found.tempo, row.bpm, 0.02 * row.bpm) << "once: " << *alone.tempo;
    EXPECT_NEAR(*found.tempo, *alone.tempo, 0.005 * *alone.tempo);
    // Longer than the longest loop (64 bars): a song, never a loop of its own length.
    if (static_cast<double>(total) / kSongRate * row.bpm / 60.0 > kMostLoopBeats) {
        EXPECT_FALSE(found.loop);
    }
}

INSTANTIATE_TEST_SUITE_P(RealMusic, RealSongTest, ::testing::ValuesIn(kSongCases), test::RowName());

} // namespace
} // namespace tq::tempo
