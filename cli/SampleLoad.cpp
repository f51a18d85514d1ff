/*
 * Turns a sound file's facts into calculator inputs on top of the opening values. Channels are
 * checked first, then the rate, then the length in bytes. The first check that fails writes the
 * refusal and returns at once, so bytes stays 0 in a refused load.
 */
#include "cli/SampleLoad.h"

#include "cli/Arguments.h"
#include "core/ChoiceLists.h"

namespace tq::cli {

namespace {

constexpr std::int32_t kDecodedBits = 16;

} // namespace

SampleLoad LoadIntoCalculator(const audio::SampleFacts& facts) {
    SampleLoad load;
    load.values.ApplyOpeningValues();

    if (facts.channels == 1 || facts.channels == 2) {
        load.values.m_strSampleChannels = kChannelItems[facts.channels == 2 ? 0 : 1];
    } else {
        load.refusal = std::to_string(facts.channels) +
                       " channels; the calculator takes mono or stereo samples";
        return load;
    }

    load.values.m_nSampleRate = IndexOf(kSampleRateItems, std::to_string(facts.rate));
    if (load.values.m_nSampleRate < 0) {
        load.refusal = "a sample rate of " + std::to_string(facts.rate) +
                       " Hz is not in the list (" + ListText(kSampleRateItems) + ")";
        return load;
    }

    std::optional<std::int64_t> bytes;
    // Facts without a bit depth take the same 16-bit route as an unlisted depth such as 64.
    const std::int32_t listed =
        facts.bits ? IndexOf(kBitDepthItems, std::to_string(*facts.bits)) : -1;
    if (listed >= 0) {
        load.values.m_nSampleBits = listed;
        bytes = facts.pcmBytes;
    } else {
        load.values.m_nSampleBits = IndexOf(kBitDepthItems, std::to_string(kDecodedBits));
        bytes = audio::PcmBytesAt(facts, kDecodedBits);
    }
    if (!bytes) {
        load.refusal = "its length in bytes is too large";
        return load;
    }
    load.bytes = *bytes;
    // A float holds every whole number only up to 16,777,216, so 16,777,217 loses its last byte
    // here while load.bytes keeps it.
    load.values.m_fSampleBytes = static_cast<float>(*bytes);
    return load;
}

} // namespace tq::cli
