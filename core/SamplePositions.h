// The Sample length dialog's record: start and end positions and how they are counted.
#pragma once

#include "core/Types.h"

#include <cstdint>
#include <string>

namespace tq {

// Lives as long as the program; only Clear and the dialog itself change it.
struct SamplePositions {
    float m_fStart = 0.0f;
    float m_fEnd = 0.0f;
    BOOL m_bUseSamples = 0;      // positions are in samples rather than bytes
    std::string m_strStartLabel; // caption above the start field
    std::string m_strEndLabel;   // caption above the end field
    // Bits per sample frame (bit depth times channels), which turns a span of samples into bits;
    // set before each opening.
    std::int32_t m_nFactor = 0;
};

} // namespace tq
