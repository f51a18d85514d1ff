// What a sound file's header says about its samples, read through libsndfile without reading
// the sample data itself. Plain C++; the window and tq-calc both use it.
//
//   const tq::audio::SampleFileResult read = tq::audio::ReadSampleFile("loop.wav");
//   if (!read) { show(read.error); } else { use(read.facts->seconds); }
//
// Nothing here throws: every failure comes back as a result with an error text that names the
// file and gives the reason, libsndfile's own words where it has them. Besides what libsndfile
// refuses, a file is refused as broken when it holds no samples, has no channels or more than
// 256, a sample rate below 1 Hz, or a container or data size that passes the end of the file;
// a name that holds a NUL byte is refused before anything is opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tq::audio {

struct SampleFacts {
    std::string container; // libsndfile's name of the file type, e.g. "WAV (Microsoft)"
    std::string encoding;  // libsndfile's name of the sample encoding, e.g. "Signed 16 bit PCM"
    std::int32_t channels = 0;
    std::int32_t rate = 0; // frames per second
    // Bits per sample: 8, 16, 24, 32 (integer PCM or float) or 64 (double). None for lossy
    // and other encodings that have no fixed sample size (Vorbis, Opus, MP3, ADPCM, u-law...).
    std::optional<std::int32_t> bits;
    std::int64_t frames = 0; // one sample per channel each
    double seconds = 0;      // frames / rate
    // Length of the samples as plain PCM: frames x channels x bits / 8. None without bits.
    std::optional<std::int64_t> pcmBytes;
};

// Either the facts of a sound file or why they could not be read.
struct SampleFileResult {
    std::optional<SampleFacts> facts;
    std::string error; // "<file>: <reason>" when facts is empty, else empty

    explicit operator bool() const { return facts.has_value(); }
};

// Reads the header of the sound file at `path`. The sample data is not read, however long.
SampleFileResult ReadSampleFile(const std::string& path);

// The same for a whole file held in memory; `name` stands for the file in the error text.
SampleFileResult ReadSampleMemory(std::span<const std::byte> bytes, std::string_view name);

// The samples' length as PCM of `bits` bits: frames x channels x bits / 8 (lossy files decoded
// to 16-bit PCM take PcmBytesAt(facts, 16)). None when the product passes the 64-bit range.
std::optional<std::int64_t> PcmBytesAt(const SampleFacts& facts, std::int32_t bits);

} // namespace tq::audio
