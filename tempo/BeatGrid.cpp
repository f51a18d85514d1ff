/*
 * Places each whole beat at its number divided by the length in beats and marks every multiple of
 * kBeatsPerBar as a bar.
 */
#include "tempo/BeatGrid.h"

#include "tempo/TempoEstimate.h"

#include <cmath>

namespace tq::tempo {

namespace {
constexpr double kOnTheEnd = 1e-3; // of a beat
} // namespace

std::vector<GridLine> BeatGrid(double beats) {
    std::vector<GridLine> lines;
    if (!std::isfinite(beats) || beats <= 0 || beats > kMostGridBeats) {
        return lines;
    }
    // The tolerance keeps the closing line of a slightly short loop: 15.9995 beats gives 16, not
    // 15.
    const auto last = static_cast<long>(std::floor(beats + kOnTheEnd));
    const auto perBar = static_cast<long>(kBeatsPerBar);
    lines.reserve(static_cast<std::size_t>(last) + 1);
    for (long beat = 0; beat <= last; ++beat) {
        const auto count = static_cast<double>(beat);
        const double at = std::abs(beats - count) <= kOnTheEnd ? 1.0 : count / beats;
        lines.push_back({at, beat % perBar == 0});
    }
    return lines;
}

} // namespace tq::tempo
