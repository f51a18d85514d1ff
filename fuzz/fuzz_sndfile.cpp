// Fuzz target: arbitrary bytes as a sound file, opened by libsndfile from memory through its
// virtual I/O, as tq_audio reads a file. Whatever the bytes, the result is either an error text
// naming the file or facts that hold together. The tempo analysis then decodes the samples, a
// few seconds of them at most, and its estimate holds together too.
#include "audio/SampleFacts.h"
#include "worker/SoundAnalysis.h"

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

    const tq::worker::SoundTempo tempo = tq::worker::AnalyseSoundMemory(bytes, "input", {}, 4.0);
    const tq::tempo::TempoEstimate& found = tempo.estimate;
    Check(tempo.sound.decoded <= static_cast<std::int64_t>(4.0 * tempo.sound.rate) + 1);
    Check(found.tempo.has_value() == found.beats.has_value());
    Check(found.beats.has_value() == found.bars.has_value());
    Check(found.beat == found.tempoMusic.has_value());
    Check(found.strength >= 0 && found.strength <= 1);
    if (found.tempo) {
        Check(std::isfinite(*found.tempo) && *found.tempo > 0);
        Check(*found.bars == *found.beats / 4);
    }
    if (found.loop && found.tempo) {
        Check(found.source == tq::tempo::TempoSource::Length);
        Check(*found.beats >= 1 && *found.beats == std::floor(*found.beats));
    }
    return 0;
}
