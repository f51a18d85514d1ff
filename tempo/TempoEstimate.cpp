/*
 * Gives a loop's tempo from its length, either choosing the bar count from the seconds or, with
 * the beats known, snapping the exact tempo to a rounded one that fits the frames.
 */
#include "tempo/TempoEstimate.h"

#include "core/SampleBars.h"

#include <algorithm>
#include <cmath>

namespace tq::tempo {

namespace {

constexpr double kSecondsPerMinute = 60.0;

} // namespace

std::string_view TempoSourceName(TempoSource source) {
    return source == TempoSource::Length ? "length" : "music";
}

TempoEstimate TempoFromLength(double seconds) {
    TempoEstimate estimate;
    const std::optional<std::int32_t> bars = BarsForTempoRange(seconds);
    if (bars) {
        estimate.bars = *bars;
        estimate.beats = kBeatsPerBar * *bars;
        estimate.tempo = kSecondsPerMinute * *estimate.beats / seconds;
        estimate.loop = true;
    }
    return estimate;
}

double TypedTempo(double beats, std::int64_t frames, double rate) {
    const auto length = static_cast<double>(frames);
    const double exact = kSecondsPerMinute * beats * rate / length;
    // The negated comparisons also catch NaN; the raw quotient goes back, possibly infinite or
    // NaN.
    if (!(beats > 0) || !(length > 0) || !(rate > 0) || !std::isfinite(exact)) {
        return exact;
    }
    // A bar may be cut to the frame before it is repeated: a frame a bar.
    const double frameSlack = std::max(1.0, beats / kBeatsPerBar);
    // Whole bpm is tried first: 4 beats in 60828 frames at 44100 give 173.9988, and 174 would last
    // 60827.59, within one frame.
    for (const double divisions : {1.0, 10.0}) {
        const double typed = std::round(exact * divisions) / divisions;
        // A tempo below 0.5 rounds to 0 in the whole-bpm pass and must not become the divisor.
        if (typed > 0 &&
            std::abs(kSecondsPerMinute * beats * rate / typed - length) <= frameSlack) {
            return typed;
        }
    }
    return exact;
}

} // namespace tq::tempo
