// Writing a made sound to a 16-bit PCM WAV file with libsndfile's own writer, for the tests that
// load files (the worker's analysis, the window's load).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tq::test {

// False when the file could not be written.
bool WriteWavFile(const std::string& path, const std::vector<float>& interleaved,
                  std::int32_t channels, std::int32_t rate);

} // namespace tq::test
