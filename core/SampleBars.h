// The number of bars a sample most likely spans, from its length alone: musicians' loops run at
// 80 to 160 bpm far more often than at half or double that, and span a power of two of bars.
#pragma once

#include <cstdint>
#include <optional>

namespace tq {

// The power of two from 1 to 64 for which `seconds` of four-beat bars give a tempo of at least
// 80 and under 160 bpm (240 x bars / seconds); none when no such power exists (a sample shorter
// than 1.5 s or longer than 192 s) or the length is not a positive number.
std::optional<std::int32_t> BarsForTempoRange(double seconds);

} // namespace tq
