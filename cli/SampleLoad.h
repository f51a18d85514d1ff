// How a sound file's facts fill the Bytes -> Bpm calculator, as a load in the window fills it:
// the length in bytes, the bits, the channels and the rate, as list choices.
#pragma once

#include "audio/SampleFacts.h"
#include "core/CalculatorValues.h"

#include <cstdint>
#include <string>

namespace tq::cli {

struct SampleLoad {
    CalculatorValues values; // the opening values with the sample's inputs filled in
    std::int64_t bytes = 0;  // the length the calculator takes
    std::string refusal;     // why the calculator cannot take the file; empty when it can
};

// Files whose bit depth is not in the list (lossy ones, 64-bit float) are taken as 16-bit PCM
// of the same frames, their decoded size: the tempo does not depend on the bits. More than two
// channels, or a rate that is not in the list, are refused.
SampleLoad LoadIntoCalculator(const audio::SampleFacts& facts);

} // namespace tq::cli
