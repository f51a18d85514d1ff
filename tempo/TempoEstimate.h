// What the tempo analysis finds in a sample, and today's rule from the length alone. Plain C++; in
// the library of the sample-file facts, so that a caller that has the analysis done by the worker
// (tq, tq-calc) can read its answer and fall back on the length without linking the analysis.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tq::tempo {

// The bars the tempo speaks of are of four beats (4/4).
constexpr double kBeatsPerBar = 4.0;

// The tempos a sample's tempo is given within, whatever gives it (its music, or its length over a
// number of bars): from a beat of three seconds to the fastest pulse the analysis hears (an eighth
// note at 240 bpm). Outside, a figure is no musical answer: a click of 10 ms taken for one bar
// would read 24,000 bpm, a 10-minute song taken for one bar 0.4 bpm.
constexpr double kSlowestSampleBpm = 20.0;
constexpr double kFastestSampleBpm = 480.0;

enum class TempoSource {
    Length, // the tempo is 60 x beats / seconds: a loop, or no beat in the music
    Music,  // the tempo is the music's own: a cut that is not a loop, or a song
};

std::string_view TempoSourceName(TempoSource source); // "length" or "music"

// The tempos the musician asks the analysis to choose within (`--range 88-175`, the window's
// "Tempo range"), in beats per minute; both 0: the analysis chooses by itself.
struct TempoRange {
    double slowest = 0;
    double fastest = 0;
    bool Automatic() const { return !(slowest > 0 && fastest > slowest); }
};

// Another reading of the same sound: its tempo, the beats the sample spans at it, and how well the
// sound supports it, 0 (not at all) to 1 (as well as anything can).
struct TempoAlternative {
    double tempo = 0;
    double beats = 0;
    double strength = 0;
};

struct TempoEstimate {
    // The tempo settled on, in beats per minute, with the beats the sample spans at it (a whole
    // number for a loop, else the sample's length in beats of its music) and the bars (beats / 4).
    // None only when the music shows no beat and no power of two of bars fits the length.
    std::optional<double> tempo;
    std::optional<double> beats;
    std::optional<double> bars;
    // True when the sample is a whole number of beats at the tempo its music shows; without a
    // beat in the music, when the length rule found bars (the sample is then taken for a loop).
    bool loop = false;
    std::optional<double> tempoMusic; // from the music alone; none when it shows no beat
    TempoSource source = TempoSource::Length;
    bool beat = false;   // whether the music shows a beat at all
    double strength = 0; // how clearly: 0 (none) to 1 (a perfectly regular pulse)
    // The next readings after the one settled on (half, double, 3/2...), strongest first; empty
    // when the music shows no beat.
    std::vector<TempoAlternative> alternatives;
};

// Today's rule from the length alone: what a sample of `seconds` gives without its music.
TempoEstimate TempoFromLength(double seconds);

// The tempo of a loop of `beats` beats lasting `frames` frames at `rate` frames a second, as the
// musician typed it: the whole bpm, or else the bpm with one decimal, nearest the exact tempo
// 60 x beats x rate / frames, when a loop of `beats` at it lasts `frames` to within one frame a
// bar (|60 x beats x rate / typed - frames| <= max(1, beats / 4)); else the exact tempo. A sampler
// or a sequencer cuts a loop to a whole number of frames, so a loop made at 174 lasts 174's length
// rounded, and its exact tempo lies a hair off 174 (173.999); a bar cut so and repeated is off by
// up to a frame a bar.
double TypedTempo(double beats, std::int64_t frames, double rate);

} // namespace tq::tempo
