// The Pitch modification dialog's record, and the total pitch change it stands for.
#pragma once

#include "core/Types.h"

#include <cstdint>
#include <string>

namespace tq {

// Lives as long as the program; only Clear and the dialog itself change it.
struct PitchCompensation {
    std::string m_strUnitNote;     // note on the unit, set before each opening
    std::int32_t m_nCents = 0;     // cents (or cent-base units) of the change
    std::int32_t m_nSemitones = 0; // semitones of the change
};

// The total pitch change of semitones and cents, in cents or, with centBase set, in cent-base
// units (85.3333 to the semitone). Returned unrounded: the bytes-to-tempo step needs the value
// before it is stored as a float.
double PitchCompensationTotal(BOOL centBase, std::int32_t semitones, std::int32_t cents);

} // namespace tq
