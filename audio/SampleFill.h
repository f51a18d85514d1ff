// How a sound file's facts fill the calculators that take a sample's format: Bytes -> Bpm's
// length, bits, channels and rate, Size of a Wav file's length in seconds with the same format,
// and the number of bars; or why the calculators cannot take the file. The window's load and
// tq-calc's file subcommand both go through it, so they fill and refuse alike.
#pragma once

#include "audio/SampleFacts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tq::audio {

struct SampleFill {
    std::int64_t bytes = 0; // the samples as PCM of the bits below
    double seconds = 0;
    std::int32_t bitsIndex = 0;       // into the bit-depth list
    std::int32_t rateIndex = 0;       // into the sample-rate list
    std::int32_t channelsIndex = 0;   // into the channel list
    std::optional<std::int32_t> bars; // none: no power of two fits, the bars stay as they are
};

struct SampleFillResult {
    std::optional<SampleFill> fill;
    std::string refusal; // "<file>: <reason>" when fill is empty

    explicit operator bool() const { return fill.has_value(); }
};

// `file` names the file in a refusal. More than two channels, or a rate that is not in the
// list, are refused. Files whose sample size is not in the bit-depth list (lossy ones, 64-bit
// float) are taken as decoded to 16-bit PCM: the tempo is the same either way, since the length
// in bytes and the byte rate both follow the bits.
SampleFillResult FillFromFacts(const SampleFacts& facts, std::string_view file);

} // namespace tq::audio
