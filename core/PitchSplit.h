// A pitch change as a sampler's two knobs take it: whole semitones and what is left over, in
// cents (100 to the semitone) or, in cent-base mode, in cent-base units (1024 to the octave).
#pragma once

#include "core/Types.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tq {

struct PitchSplit {
    std::int32_t semitones = 0;
    // What is left over, in hundredths of a cent (or of a cent-base unit), within half a semitone
    // either way: -5000..5000 in cents, -4267..4267 in cent-base units.
    std::int64_t hundredths = 0;
};

// The nearest whole number of semitones (a change of exactly half a semitone keeps the smaller
// number), and the rest rounded to two decimals, half away from zero. Empty for a value that is
// not finite or too large to count in semitones.
std::optional<PitchSplit> SplitPitch(float pitch, BOOL centBase);

// "+7 st +1.96 ct"; in cent-base mode "+7 st +1.67 cb". The empty text for an empty split.
std::string PitchSplitText(const std::optional<PitchSplit>& split, BOOL centBase);

// A pitch modification as the window notes it: "+12 st", "-1 st +50 ct", "+30 ct" (cent-base
// units "cb"); the empty text when both numbers are 0 and nothing is modified.
std::string PitchModificationText(std::int32_t semitones, std::int32_t cents, BOOL centBase);

// The leftover's sign, whole part and two decimals: "+1.96", "-50.00", "+0.00".
std::string HundredthsText(std::int64_t hundredths);

} // namespace tq
