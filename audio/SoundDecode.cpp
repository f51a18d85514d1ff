/*
 * Opens a sound and hands its samples to the caller's function as interleaved floats, one block at
 * a time, reusing a single buffer. The two entry points differ in how they open the sound; Decode
 * then checks the header, works out the frame limit and runs the read loop. One DecodedSound
 * serves both as the running state shown to the caller's function and as the final result.
 */
#include "audio/SoundDecode.h"

#include "audio/SndfileOpen.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace tq::audio {

namespace {

// Counted in frames, so a block does not split one; for stereo the buffer holds 8192 floats.
constexpr sf_count_t kBlockFrames = 4096;

DecodedSound Decode(OpenedSndfile& opened, std::string_view name, double maxSeconds,
                    const SoundBlock& block) {
    DecodedSound sound;
    if (!opened.handle) {
        sound.error.append(name).append(": ").append(opened.error);
        return sound;
    }
    const SF_INFO& info = opened.info;
    if (info.channels < 1 || info.samplerate < 1) {
        sound.error.append(name).append(": the header gives no channels or no sample rate");
        return sound;
    }
    sound.channels = info.channels;
    sound.rate = info.samplerate;
    sound.frames = info.frames;
    // Ten seconds at 44100 Hz allow 441000 frames. A negative time gives 0, and so does NaN,
    // because std::max keeps its first argument when the comparison is false.
    const double bound = std::max(0.0, maxSeconds) * info.samplerate;
    // Compared as a double before the cast, since converting a value outside the integer's range
    // is undefined; an infinite time ends up at the cap.
    const std::int64_t maxFrames = bound < static_cast<double>(INT64_MAX / 2)
                                       ? static_cast<std::int64_t>(bound)
                                       : INT64_MAX / 2;
    const SndfileLibrary& sndfile = *LoadSndfile(); // loaded, as the file is open
    std::vector<float> samples(static_cast<std::size_t>(kBlockFrames) *
                               static_cast<std::size_t>(info.channels));
    while (sound.decoded < maxFrames) {
        // A limit of 10000 frames is read as 4096, 4096 and 1808.
        const sf_count_t want = std::min<sf_count_t>(kBlockFrames, maxFrames - sound.decoded);
        const sf_count_t got = sndfile.readfFloat(opened.handle.get(), samples.data(), want);
        if (got <= 0) {
            // Measured against the smaller of header length and limit: with 10000 frames declared
            // and a limit of 20000, stopping at 8192 sets the flag and stopping at 10000 does not.
            sound.endedEarly = sound.decoded < std::min<std::int64_t>(info.frames, maxFrames);
            break;
        }
        // Called before the count moves on, so sound.decoded is the index of this block's first
        // frame: 0, then 4096 after a full block.
        block(sound,
              std::span<const float>(samples.data(), static_cast<std::size_t>(got) *
                                                         static_cast<std::size_t>(info.channels)));
        sound.decoded += got;
    }
    return sound;
}

} // namespace

DecodedSound DecodeSound(const std::string& path, double maxSeconds, const SoundBlock& block) {
    OpenedSndfile opened;
    if (std::unique_ptr<BufferedFile> source = BufferedFile::Open(path)) {
        opened = OpenSndfile(std::move(source));
    } else {
        // Opening a pipe by name would block.
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(path, error);
        // A missing file passes this test and goes on to the opening by path, which supplies the
        // reason.
        if (!error && std::filesystem::exists(status) &&
            !std::filesystem::is_regular_file(status)) {
            DecodedSound sound;
            sound.error = path + ": it is not a regular file";
            return sound;
        }
    }
    if (!opened.handle) {
        // As the header reader does: libsndfile's own opening gives its reason, and may still
        // take the file by its name's extension.
        opened = OpenSndfile(path);
    }
    return Decode(opened, path, maxSeconds, block);
}

DecodedSound DecodeSoundMemory(std::span<const std::byte> bytes, std::string_view name,
                               double maxSeconds, const SoundBlock& block) {
    // Declared before the opened file and so destroyed after it: the handle closes while its
    // source still exists.
    MemorySource source{bytes};
    OpenedSndfile opened = OpenSndfile(source);
    return Decode(opened, name, maxSeconds, block);
}

} // namespace tq::audio
