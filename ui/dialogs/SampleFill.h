// What a loaded sample file puts into the calculator window: Bytes -> Bpm's length, bits,
// channels and rate, Size of a Wav file's length in seconds with the same format, and the number
// of bars; or why the window refuses the file.
#pragma once

#include "audio/SampleFacts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tq {

struct SampleFill {
    double bytes = 0; // the samples as PCM of the bits below
    double seconds = 0;
    std::int32_t bitsIndex = 0;       // into the bit-depth list
    std::int32_t rateIndex = 0;       // into the sample-rate list
    std::int32_t channelsIndex = 0;   // into the channel list
    std::optional<std::int32_t> bars; // none: the bars stay as they are
};

struct SampleFillResult {
    std::optional<SampleFill> fill;
    std::string refusal; // the message shown instead, when fill is empty
};

// `file` names the file in a refusal. Files whose sample size is not in the bit-depth list
// (lossy ones, 64-bit float) are taken as decoded to 16-bit PCM: the tempo is the same either
// way, since the length in bytes and the byte rate both follow the bits.
SampleFillResult FillFromFacts(const audio::SampleFacts& facts, std::string_view file);

} // namespace tq
