// A SampleFileResult as bytes, for passing it from the process that read a header to the one
// that asked for it. Both ends are this program, built from the same sources, so the layout is
// the machine's own (no byte-order or version handling); only the reading side checks lengths,
// because a message cut short by a dying process must not be read past its end.
#pragma once

#include "audio/SampleFacts.h"
#include "tempo/TempoEstimate.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tq::worker {

std::vector<std::byte> EncodeResult(const audio::SampleFileResult& result);

// None when the bytes are not exactly one encoded result.
std::optional<audio::SampleFileResult> DecodeResult(std::span<const std::byte> bytes);

// The waveform of a sample in columns of equal length: the lowest and the highest sample value
// of every channel within each column, from -1 to 1.
inline constexpr std::size_t kPeakColumns = 400;
struct WavePeak {
    float low = 0.0f;
    float high = 0.0f;
    friend bool operator==(const WavePeak&, const WavePeak&) = default;
};

// A sample's tempo as the worker found it, with the note that says why it comes from the length
// alone when the samples could not be analysed (empty otherwise). No estimate: no bytes. The
// first kMostAlternatives of the estimate's alternatives go on the wire; an answer with more, or
// with one whose tempo or beats are not positive and finite or whose strength is not from 0 to 1,
// does not decode.
inline constexpr std::size_t kMostAlternatives = 8;
struct TempoAnswer {
    std::optional<tempo::TempoEstimate> estimate;
    std::string note;
    // The seconds of sound that decoded, when decoding ended before the length the header gives
    // (the file is damaged or cut short; the note says so). A negative or not finite one does not
    // decode.
    std::optional<double> decodedSeconds = std::nullopt;
    // The waveform's outline (WavePeak); more than kPeakColumns, or a peak out of order or outside
    // -1 to 1, does not decode.
    std::vector<WavePeak> peaks = {};
};
std::vector<std::byte> EncodeTempo(const TempoAnswer& answer);
std::optional<TempoAnswer> DecodeTempo(std::span<const std::byte> bytes);

} // namespace tq::worker
