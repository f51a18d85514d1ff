#include "worker/SoundAnalysis.h"

#include "tempo/OnsetEnvelope.h"
#include "tempo/TempoAnalysis.h"

#include <optional>

namespace tq::audio {

namespace {

template <typename DecodeWith> SoundTempo Analyse(std::string_view name, DecodeWith decode) {
    SoundTempo result;
    std::optional<MonoDecimator> mono;
    result.sound = decode([&mono](const DecodedSound& sound, std::span<const float> samples) {
        if (!mono) {
            mono.emplace(sound.channels, sound.rate);
        }
        mono->Add(samples);
    });
    const DecodedSound& sound = result.sound;
    const double seconds = sound.rate > 0 ? static_cast<double>(sound.frames) / sound.rate : 0.0;
    if (!mono) {
        result.estimate = TempoFromLength(seconds);
        if (sound.error.empty()) {
            result.sound.error.append(name).append(": no samples could be decoded");
        }
        return result;
    }
    result.estimate = TempoFromMono(mono->Samples(), mono->Rate(), seconds);
    return result;
}

} // namespace

SoundTempo AnalyseSoundFile(const std::string& path, double maxSeconds) {
    return Analyse(path,
                   [&](const SoundBlock& block) { return DecodeSound(path, maxSeconds, block); });
}

SoundTempo AnalyseSoundMemory(std::span<const std::byte> bytes, std::string_view name,
                              double maxSeconds) {
    return Analyse(name, [&](const SoundBlock& block) {
        return DecodeSoundMemory(bytes, name, maxSeconds, block);
    });
}

} // namespace tq::audio
