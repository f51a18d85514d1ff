/*
 * Writes interleaved float samples with libsndfile in one call, succeeding only when all whole
 * frames were taken and the file closed without error.
 */
#include "testsound/SoundFile.h"

#include <sndfile.h>

namespace tq::test {

bool WriteWavFile(const std::string& path, const std::vector<float>& interleaved,
                  std::int32_t channels, std::int32_t rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        return false;
    }
    const auto frames = static_cast<sf_count_t>(interleaved.size()) / channels;
    const bool written = sf_writef_float(file, interleaved.data(), frames) == frames;
    // sf_close runs first, so the handle is released even after a short write.
    return sf_close(file) == 0 && written;
}

} // namespace tq::test
