// How a sound file's facts fill the calculators that take a sample's format: Bytes -> Bpm's
// length, bits, channels and rate, Size of a Wav file's length in seconds with the same format,
// and the number of bars, and the sample's tempo for the calculators that start from one; or why
// the calculators cannot take the file. The window's load and tq-calc's file subcommand both go
// through it (FillFromFacts, then FillValues into the calculator record), so they fill and refuse
// alike and give the same figures.
#pragma once

#include "audio/SampleFacts.h"
#include "core/CalculatorValues.h"
#include "tempo/TempoEstimate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tq::audio {

struct SampleFill {
    std::int64_t bytes = 0; // the samples as PCM of the bits below
    double seconds = 0;
    std::int32_t bitsIndex = 0;     // into the bit-depth list
    std::int32_t rateIndex = 0;     // into the sample-rate list
    std::int32_t channelsIndex = 0; // into the channel list
    // The bars of Bytes -> Bpm; none: the bars stay as they are (no power of two fits the
    // length, or the analysis found a cut that is not a loop). A loop of fewer than four beats
    // spans a fraction of a bar.
    std::optional<double> bars;
    // The sample's tempo from its analysis, for the Source Bpm of Pitch to new Bpm and of
    // TimeStretch; none when the length alone was asked.
    std::optional<double> tempo;
};

struct SampleFillResult {
    std::optional<SampleFill> fill;
    std::string refusal; // "<file>: <reason>" when fill is empty
    // Refused for its sample rate alone: the file is otherwise one the calculators take, and its
    // tempo still serves the calculators that start from a tempo.
    bool rateOnly = false;

    explicit operator bool() const { return fill.has_value(); }
};

// `file` names the file in a refusal. More than two channels, or a rate that is not in the
// list, are refused. Files whose sample size is not in the bit-depth list (lossy ones, 64-bit
// float) are taken as decoded to 16-bit PCM: the tempo is the same either way, since the length
// in bytes and the byte rate both follow the bits.
SampleFillResult FillFromFacts(const SampleFacts& facts, std::string_view file);

// The analysis's say in a fill: a loop's bars (its beats / 4), none for a cut that is not a loop
// (the bars stay as they are), and the tempo settled on. An estimate without a tempo (no beat
// and no power of two of bars) leaves the bars as they are too.
void TakeTempo(const tempo::TempoEstimate& estimate, SampleFill& fill);

// Puts a load into the calculator record: Bytes -> Bpm's length, bits, channels and rate; Size
// of a Wav file's length in seconds with the same format; the bars when the fill has them; and
// the tempo into both Source Bpm fields when it has one. The calculation pass then gives the
// tempo over the bars from the exact byte count, never from a text written for a field.
void FillValues(const SampleFill& fill, CalculatorValues& values);

// The tempo into the Source Bpm of Pitch to new Bpm and of TimeStretch.
void FillSourceTempo(double tempo, CalculatorValues& values);

} // namespace tq::audio
