/*
 * Tries 1, 2, 4 and so on up to 64 bars; each step doubles the tempo and the range spans one
 * doubling, so at most one count fits.
 */
#include "core/SampleBars.h"

#include <cmath>

namespace tq {

namespace {

constexpr double kLowestBpm = 80.0;
constexpr double kHighestBpm = 160.0; // excluded: 160 is 80 over half as many bars
constexpr double kBeatsPerBarSeconds = 4.0 * 60.0;
constexpr std::int32_t kMostBars = 64;

} // namespace

std::optional<std::int32_t> BarsForTempoRange(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) {
        return std::nullopt;
    }
    for (std::int32_t bars = 1; bars <= kMostBars; bars *= 2) {
        // For 8 seconds, 1 bar gives 30 bpm, 2 give 60 and 4 give 120, so 4 is returned.
        const double bpm = kBeatsPerBarSeconds * bars / seconds;
        if (bpm >= kLowestBpm && bpm < kHighestBpm) {
            return bars;
        }
    }
    return std::nullopt;
}

} // namespace tq
