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

#include "audio/OnsetEnvelope.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tq::audio {

enum class TempoSource {
    Length, // the tempo is 60 x beats / seconds: a loop, or no beat in the music
    Music,  // the tempo is the music's own: a cut that is not a loop, or a song
};

std::string_view TempoSourceName(TempoSource source); // "length" or "music"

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
};

// The tempo range the music's tempo is looked for in, in beats per minute.
constexpr double kSlowestMusicBpm = 55.0;
constexpr double kFastestMusicBpm = 215.0;
// Loops span from 1 beat up to this many (64 bars of four beats).
constexpr std::int32_t kMostLoopBeats = 256;

// Today's rule from the length alone: what a sample of `seconds` gives without its music.
TempoEstimate TempoFromLength(double seconds);

// The analysis on the sound mixed to mono at `rate` samples per second (all of it, or as much of
// its start as was decoded), for a sound of exactly `seconds`.
TempoEstimate TempoFromMono(std::span<const float> mono, double rate, double seconds);

// The whole analysis on decoded samples: `interleaved` holds `channels` samples per frame, at
// `rate` frames per second; `frames` is the sound's exact length in frames, which may be more
// than the samples given (a long file decoded only in part).
TempoEstimate AnalyseTempo(std::span<const float> interleaved, std::int32_t channels,
                           std::int32_t rate, std::int64_t frames);

} // namespace tq::audio
