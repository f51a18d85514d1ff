// A SampleFileResult as bytes, for passing it from the process that read a header to the one
// that asked for it. Both ends are this program, built from the same sources, so the layout is
// the machine's own (no byte-order or version handling); only the reading side checks lengths,
// because a message cut short by a dying process must not be read past its end.
#pragma once

#include "audio/SampleFacts.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace tq::audio {

std::vector<std::byte> EncodeResult(const SampleFileResult& result);

// None when the bytes are not exactly one encoded result.
std::optional<SampleFileResult> DecodeResult(std::span<const std::byte> bytes);

} // namespace tq::audio
