#include "audio/SoundDecode.h"

#include "audio/OnsetEnvelope.h"
#include "audio/SndfileOpen.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace tq::audio {

namespace {

constexpr sf_count_t kBlockFrames = 4096;

} // namespace

DecodedSound DecodeSound(const std::string& path, double maxSeconds, const SoundBlock& block) {
    DecodedSound sound;
    OpenedSndfile opened = OpenSndfile(BufferedFile::Open(path));
    if (!opened.handle) {
        opened = OpenSndfile(path);
    }
    if (!opened.handle) {
        sound.error = path + ": " + opened.error;
        return sound;
    }
    const SF_INFO& info = opened.info;
    if (info.channels < 1 || info.samplerate < 1) {
        sound.error = path + ": the header gives no channels or no sample rate";
        return sound;
    }
    sound.channels = info.channels;
    sound.rate = info.samplerate;
    sound.frames = info.frames;
    const double bound = std::max(0.0, maxSeconds) * info.samplerate;
    const std::int64_t maxFrames = bound < static_cast<double>(INT64_MAX / 2)
                                       ? static_cast<std::int64_t>(bound)
                                       : INT64_MAX / 2;
    const SndfileLibrary& sndfile = *LoadSndfile(); // loaded, as the file is open
    std::vector<float> samples(static_cast<std::size_t>(kBlockFrames) *
                               static_cast<std::size_t>(info.channels));
    while (sound.decoded < maxFrames) {
        const sf_count_t want = std::min<sf_count_t>(kBlockFrames, maxFrames - sound.decoded);
        const sf_count_t got = sndfile.readfFloat(opened.handle.get(), samples.data(), want);
        if (got <= 0) {
            break;
        }
        block(sound, std::span<const float>(samples.data(), static_cast<std::size_t>(got) *
                                                         static_cast<std::size_t>(info.channels)));
        sound.decoded += got;
    }
    return sound;
}

SoundTempo AnalyseSoundFile(const std::string& path, double maxSeconds) {
    SoundTempo result;
    std::optional<MonoDecimator> mono;
    result.sound = DecodeSound(path, maxSeconds,
                               [&mono](const DecodedSound& sound, std::span<const float> samples) {
                                   if (!mono) {
                                       mono.emplace(sound.channels, sound.rate);
                                   }
                                   mono->Add(samples);
                               });
    const DecodedSound& sound = result.sound;
    const double seconds =
        sound.rate > 0 ? static_cast<double>(sound.frames) / sound.rate : 0.0;
    if (!mono) {
        result.estimate = TempoFromLength(seconds);
        if (sound.error.empty()) {
            result.sound.error = path + ": no samples could be decoded";
        }
        return result;
    }
    result.estimate = TempoFromMono(mono->Samples(), mono->Rate(), seconds);
    return result;
}

} // namespace tq::audio
