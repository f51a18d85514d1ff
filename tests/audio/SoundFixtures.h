// Test support for the sample-file reader: a scratch folder, sound files written by sox (an
// independent writer), and WAV headers assembled byte by byte for the broken cases.
#pragma once

#include "support/ScratchFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tq::test {

// Runs `sox -r <rate> -n <options> <file> synth <frames>s sine 440`: a sine of exactly `frames`
// frames. `options` are sox's output format options ("-r 44100 -c 2 -b 16"); the rate is given
// to the generator too, or sox would make the frames at its own rate and resample them.
// False when sox fails.
bool WriteWithSox(const std::string& options, const std::filesystem::path& file, std::int32_t rate,
                  std::int64_t frames);

std::vector<std::byte> ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::vector<std::byte>& bytes);

// A PCM WAV file: "RIFF" size "WAVE", a 16-byte "fmt " chunk, `extra` chunks, then "data" with
// `dataBytes` zero bytes. Sizes are the true ones unless a field overrides them.
struct WavHeader {
    std::uint16_t channels = 2;
    std::uint32_t rate = 44100;
    std::uint16_t bits = 16;
    std::uint32_t dataBytes = 400;
    std::int64_t riffSize = -1;   // -1: the file's length less 8
    std::int64_t dataSize = -1;   // -1: dataBytes
    std::vector<std::byte> extra; // chunks between "fmt " and "data"
};
std::vector<std::byte> BuildWav(const WavHeader& header);

// A Sun AU file of 16-bit PCM: ".snd", its 24-byte header (big-endian), then `dataBytes` zero
// bytes. The data size field is the true one unless `dataSize` overrides it.
struct AuHeader {
    std::uint32_t channels = 2;
    std::uint32_t rate = 44100;
    std::uint32_t dataBytes = 400;
    std::int64_t dataSize = -1; // -1: dataBytes
};
std::vector<std::byte> BuildAu(const AuHeader& header);

// An RF64 file of PCM: "RF64" with the 32-bit sizes at 0xFFFFFFFF, a "ds64" chunk with the
// 64-bit sizes (the RIFF size, the data size, the frame count), "fmt ", then "data" with
// `dataBytes` zero bytes. The 64-bit sizes are the true ones unless a field overrides them.
struct Rf64Header {
    std::uint16_t channels = 2;
    std::uint32_t rate = 44100;
    std::uint16_t bits = 16;
    std::uint32_t dataBytes = 400;
    std::int64_t riffSize = -1; // -1: the file's length less 8
    std::int64_t dataSize = -1; // -1: dataBytes
};
std::vector<std::byte> BuildRf64(const Rf64Header& header);

// A chunk: four-letter identifier, little-endian size, body, and a pad byte for an odd body.
std::vector<std::byte> Chunk(const char (&id)[5], const std::vector<std::byte>& body);
std::vector<std::byte> Bytes(const std::string& text);

// A copy of a WAV file with `chunk` put right before its "data" chunk and the RIFF size mended.
std::vector<std::byte> InsertBeforeData(const std::vector<std::byte>& wav,
                                        const std::vector<std::byte>& chunk);

// A 63-byte WAV file on which libsndfile 1.2.0 loops forever while opening it, reading nothing:
// a 16-byte fmt chunk, then a chunk with the identifier "INFO" whose sizes run past the file.
std::vector<std::byte> StuckHeaderWav();

} // namespace tq::test
