#include "worker/SoundAnalysis.h"

#include "tempo/OnsetEnvelope.h"
#include "tempo/TempoAnalysis.h"

#include <optional>

namespace tq::worker {

namespace {

constexpr double kSecondsPerMinute = 60.0;

// What the decoded part of a damaged file says: the tempo of its music, with the beats and bars
// of that part, and no loop.
tempo::TempoEstimate MusicOfPart(tempo::TempoEstimate estimate, double seconds) {
    estimate.loop = false;
    estimate.tempo = estimate.tempoMusic;
    estimate.beats.reset();
    estimate.bars.reset();
    estimate.source = tempo::TempoSource::Length;
    if (estimate.tempo) {
        estimate.source = tempo::TempoSource::Music;
        estimate.beats = seconds * *estimate.tempo / kSecondsPerMinute;
        estimate.bars = *estimate.beats / tempo::kBeatsPerBar;
    }
    return estimate;
}

template <typename DecodeWith>
SoundTempo Analyse(const tempo::TempoRange& range, DecodeWith decode) {
    SoundTempo result;
    std::optional<tempo::MonoDecimator> mono;
    result.sound =
        decode([&mono](const audio::DecodedSound& sound, std::span<const float> samples) {
            if (!mono) {
                mono.emplace(sound.channels, sound.rate);
            }
            mono->Add(samples);
        });
    const audio::DecodedSound& sound = result.sound;
    if (!sound.error.empty()) {
        const double seconds =
            sound.rate > 0 ? static_cast<double>(sound.frames) / sound.rate : 0.0;
        result.estimate = tempo::TempoFromLength(seconds);
        return result;
    }
    if (!mono) { // opened, and not one frame decoded: ended early
        return result;
    }
    const double seconds =
        static_cast<double>(sound.endedEarly ? sound.decoded : sound.frames) / sound.rate;
    result.estimate = tempo::TempoFromMono(mono->Samples(), mono->Rate(), seconds, range);
    if (sound.endedEarly) {
        result.estimate = MusicOfPart(result.estimate, seconds);
    }
    return result;
}

} // namespace

SoundTempo AnalyseSoundFile(const std::string& path, const tempo::TempoRange& range,
                            double maxSeconds) {
    return Analyse(range, [&](const audio::SoundBlock& block) {
        return audio::DecodeSound(path, maxSeconds, block);
    });
}

SoundTempo AnalyseSoundMemory(std::span<const std::byte> bytes, std::string_view name,
                              const tempo::TempoRange& range, double maxSeconds) {
    return Analyse(range, [&](const audio::SoundBlock& block) {
        return audio::DecodeSoundMemory(bytes, name, maxSeconds, block);
    });
}

} // namespace tq::worker
