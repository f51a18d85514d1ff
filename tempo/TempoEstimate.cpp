#include "tempo/TempoEstimate.h"

#include "core/SampleBars.h"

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

} // namespace tq::tempo
