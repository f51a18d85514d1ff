// Fuzz target: arbitrary bytes as a sound file, opened by libsndfile from memory through its
// virtual I/O, as tq_audio reads a file. Whatever the bytes, the result is either an error text
// naming the file or facts that hold together.
#include "audio/SampleFacts.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    const tq::audio::SampleFileResult read = tq::audio::ReadSampleMemory(bytes, "input");
    if (!read) {
        Check(read.error.starts_with("input: ") && read.error.size() > 7);
        return 0;
    }
    const tq::audio::SampleFacts& facts = *read.facts;
    Check(read.error.empty());
    Check(facts.channels >= 1 && facts.channels <= 256);
    Check(facts.rate >= 1);
    Check(facts.frames >= 1);
    Check(std::isfinite(facts.seconds) && facts.seconds > 0);
    Check(!facts.container.empty() && !facts.encoding.empty());
    Check(facts.bits.has_value() == facts.pcmBytes.has_value());
    if (facts.bits) {
        Check(*facts.bits == 8 || *facts.bits == 16 || *facts.bits == 24 || *facts.bits == 32 ||
              *facts.bits == 64);
        Check(*facts.pcmBytes == facts.frames * facts.channels * *facts.bits / 8);
    }
    return 0;
}
