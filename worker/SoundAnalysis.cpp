#include "worker/SoundAnalysis.h"

#include "tempo/OnsetEnvelope.h"
#include "tempo/TempoAnalysis.h"

#include <optional>

namespace tq::worker {

namespace {

template <typename DecodeWith>
SoundTempo Analyse(std::string_view name, const tempo::TempoRange& range, DecodeWith decode) {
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
    const double seconds = sound.rate > 0 ? static_cast<double>(sound.frames) / sound.rate : 0.0;
    if (!mono) {
        result.estimate = tempo::TempoFromLength(seconds);
        if (sound.error.empty()) {
            result.sound.error.append(name).append(": no samples could be decoded");
        }
        return result;
    }
    result.estimate = tempo::TempoFromMono(mono->Samples(), mono->Rate(), seconds, range);
    return result;
}

} // namespace

SoundTempo AnalyseSoundFile(const std::string& path, const tempo::TempoRange& range,
                            double maxSeconds) {
    return Analyse(path, range, [&](const audio::SoundBlock& block) {
        return audio::DecodeSound(path, maxSeconds, block);
    });
}

SoundTempo AnalyseSoundMemory(std::span<const std::byte> bytes, std::string_view name,
                              const tempo::TempoRange& range, double maxSeconds) {
    return Analyse(name, range, [&](const audio::SoundBlock& block) {
        return audio::DecodeSoundMemory(bytes, name, maxSeconds, block);
    });
}

} // namespace tq::worker
