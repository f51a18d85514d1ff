// Sounds made for the tempo tests when they run: clicks and drum-like hits at a known tempo,
// silence, noise, a held tone and a single hit. Deterministic: the noise comes from a fixed
// generator, so every run hears the same sound.
#pragma once

#include <cstdint>
#include <vector>

namespace tq::test {

enum class Pattern {
    Clicks,    // a short click on every beat
    Backbeat,  // kick on beats 1 and 3, snare on 2 and 4, softer hats on every eighth
    TwoStep,   // drum and bass: kick on 1 and the "and" of 3, snare on 2 and 4, eighth hats
    FourFloor, // kick on every beat, hats on the "and"s
    Funk,      // kick on 1, the last sixteenth of 2 and the "and" of 3, snare on 2 and 4, hats
               // on every sixteenth: only the whole bar repeats in the kick
    Broken,    // kick on the sixteenths 1, 8, 10, 11 and 15 of 16, snare on 2 and 4, hats on the
               // eighths and a few sixteenths: the kick repeats bar by bar, never by the half bar
    Ride,      // a busy ride on most sixteenths over a sparse kick (sixteenths 1, 4, 8, 9, 14) and
               // snare (7, 12), with a hat pedal on the "and"s: only the bar marks the beat
    Electro,   // kick on sixteenths 1, 3, 8, 9, 10, 11, snare on 2 and 4, hats on every beat and
               // "and", a shaker on the off sixteenths
    Washed,    // the backbeat over a bed of quiet noise (a cymbal's wash): the hits stand out of a
               // busy level, not of silence
    Played,    // the funk pattern as a drummer plays it: every hit lands up to kPlayedSpread early
               // or late, differently in every bar
    HipHop,    // kick on sixteenths 1, 4, 11 and 14, snare on 2 and 4, hats on every eighth
    Amen,      // an amen-style break: kick on sixteenths 1, 3, 11 and 12, snare on 5, 8, 10, 13 and
               // 16, hats on every eighth: snares three sixteenths apart
    Dragged,   // the funk pattern played dragging: each hit kDragPerBeat later for every beat it
               // lies into its bar, back in time at every bar line (a bar cut at its line)
    Silence,   // all zeros
    Noise,     // white noise throughout
    HeldTone,  // a 440 Hz sine throughout
    SingleHit, // one kick at a quarter of the length
};

// How far a hit of the Played pattern may land from its place, in seconds.
constexpr double kPlayedSpread = 0.010;

// How much later a hit of the Dragged pattern lands for each beat into its bar, in seconds.
constexpr double kDragPerBeat = 0.004;

// What plays under the drums.
enum class Backing {
    None,
    // As full mixes have it: a plucked bass note (44-65 Hz, in the kick's band, with harmonics)
    // on each of the pattern's bass steps, held to the next, and a chord of three tones held for
    // each bar, one of Am F C G a bar.
    BassAndChords,
};

// `frames` frames of `channels` interleaved channels at `rate`, the pattern at `bpm` from the
// first frame on (hits that would start at or after the end are left out; the last ones may be
// cut short), with `backing` under it.
std::vector<float> MakeSound(Pattern pattern, double bpm, std::int32_t channels, std::int32_t rate,
                             std::int64_t frames, Backing backing = Backing::None);

} // namespace tq::test
