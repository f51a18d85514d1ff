// The tempo of a sample, from its music and its exact length. Plain C++, no toolkit.
//
// A trimmed loop is a whole number of beats long, so its length allows only the tempos
// 60 x beats / seconds; the music has only to choose the number of beats, and the length then
// gives the tempo exactly. A cut that is not a whole number of beats at the tempo the music shows,
// or a song, gets the tempo of its music alone. When the music shows no beat (silence, a held
// tone, noise, a single hit), the length alone decides as it always did: a power of two of 4/4
// bars that puts the tempo into [80, 160).
//
//   const TempoEstimate found = AnalyseTempo(samples, channels, rate, frames);
//   if (found.tempo) { show(*found.tempo, found.loop ? "loop" : "not a loop"); }
#pragma once

#include "tempo/OnsetEnvelope.h"
#include "tempo/TempoEstimate.h"

#include <cstdint>
#include <span>

namespace tq::tempo {

// The tempo range the music's tempo is looked for in, in beats per minute.
constexpr double kSlowestMusicBpm = 55.0;
constexpr double kFastestMusicBpm = 215.0;
// Loops span from 1 beat up to this many (64 bars of four beats).
constexpr std::int32_t kMostLoopBeats = 256;

// How the mono sound becomes an onset envelope: SpectralFlux, or another one to try.
using OnsetFunction = OnsetEnvelope (*)(std::span<const float> mono, double rate);

// The sound's exact length: `frames` frames at `rate` frames a second (the file's own rate, not
// the mono signal's).
struct SoundLength {
    std::int64_t frames = 0;
    std::int32_t rate = 0;
};

// The analysis on the sound mixed to mono at `rate` samples per second (all of it, or as much of
// its start as was decoded), for a sound of exactly `length`. A loop's tempo is as the musician
// typed it (TypedTempo). `range`, unless automatic, bounds the tempos the music's beat is chosen
// from. The alternatives are the other octaves the choice weighed, each as a loop of whole beats
// where the sound is a loop and that count is whole, their strength the sound's strength times
// exp(their score - the chosen one's).
TempoEstimate TempoFromMono(std::span<const float> mono, double rate, const SoundLength& length,
                            const TempoRange& range = {}, OnsetFunction onset = SpectralFlux);
// The same for a sound of `seconds` whose frames are not known: a loop's tempo is then exact,
// 60 x beats / seconds.
TempoEstimate TempoFromMono(std::span<const float> mono, double rate, double seconds,
                            const TempoRange& range = {}, OnsetFunction onset = SpectralFlux);

// The whole analysis on decoded samples: `interleaved` holds `channels` samples per frame, at
// `rate` frames per second; `frames` is the sound's exact length in frames, which may be more
// than the samples given (a long file decoded only in part).
TempoEstimate AnalyseTempo(std::span<const float> interleaved, std::int32_t channels,
                           std::int32_t rate, std::int64_t frames, const TempoRange& range = {});

} // namespace tq::tempo
