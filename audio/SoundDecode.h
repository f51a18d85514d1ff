// Decoding a sound file's samples with libsndfile: as floats, block by block, never more than a
// bound, so that a long or lying file costs bounded memory and time. The worker feeds them to the
// tempo analysis (worker/SoundAnalysis.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace tq::audio {

struct DecodedSound {
    std::int32_t channels = 0;
    std::int32_t rate = 0;
    std::int64_t frames = 0;  // the length the header gives
    std::int64_t decoded = 0; // frames passed on: at most the bound, fewer when decoding failed
    // libsndfile gave no more samples before the length the header gives (or the bound): the file
    // is damaged or cut short where only decoding shows it (a compressed file, such as FLAC).
    bool endedEarly = false;
    std::string error; // "<file>: <reason>" when the file could not be opened
};

// Opens `path` and passes its samples on, interleaved, in blocks of whole frames, with what the
// header says (channels and rate are set), until the end, until `maxSeconds` of them, or until
// libsndfile reads no more (a file cut short).
using SoundBlock =
    std::function<void(const DecodedSound& sound, std::span<const float> interleaved)>;
DecodedSound DecodeSound(const std::string& path, double maxSeconds, const SoundBlock& block);
// The same for a whole file held in memory; `name` stands for the file in the error text.
DecodedSound DecodeSoundMemory(std::span<const std::byte> bytes, std::string_view name,
                               double maxSeconds, const SoundBlock& block);

} // namespace tq::audio
