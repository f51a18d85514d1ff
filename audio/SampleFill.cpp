/*
 * Matches a sound file's facts against the calculators' lists and writes the outcome into the
 * calculator record. FillFromFacts either refuses the file or builds a fill of list positions,
 * byte count, length and bars. TakeTempo may then overwrite the bars and tempo of that fill, so it
 * has to run before FillValues copies the fill into the record. Nothing is remembered between
 * calls.
 */
#include "audio/SampleFill.h"

#include "core/ChoiceLists.h"
#include "core/SampleBars.h"

#include <algorithm>
#include <array>
#include <string>

namespace tq::audio {

namespace {

constexpr std::int32_t kDecodedBits = 16;

template <std::size_t N>
std::optional<std::int32_t> IndexOf(const std::array<std::string_view, N>& items,
                                    std::string_view item) {
    const auto found = std::find(items.begin(), items.end(), item);
    if (found == items.end()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(found - items.begin());
}

SampleFillResult Refused(std::string_view file, const std::string& reason) {
    SampleFillResult result;
    result.refusal.append(file).append(": ").append(reason);
    return result;
}

} // namespace

SampleFillResult FillFromFacts(const SampleFacts& facts, std::string_view file) {
    if (facts.channels < 1 || facts.channels > 2) {
        return Refused(file, "it has " + std::to_string(facts.channels) +
                                 " channels; the calculators take mono and stereo samples.");
    }
    // The rate is matched as decimal text, so 44100 is looked up as "44100" and is not rounded to
    // a neighbouring rate.
    const std::optional<std::int32_t> rateIndex =
        IndexOf(kSampleRateItems, std::to_string(facts.rate));
    if (!rateIndex) {
        SampleFillResult refused =
            Refused(file, "its sample rate of " + std::to_string(facts.rate) +
                              " Hz is not in the Sample Rate list.");
        // The channels have passed by now, so the length at 16 bits is the one other thing that
        // could still rule the file out.
        refused.rateOnly = PcmBytesAt(facts, kDecodedBits).has_value();
        return refused;
    }
    std::optional<std::int32_t> bitsIndex;
    if (facts.bits) {
        bitsIndex = IndexOf(kBitDepthItems, std::to_string(*facts.bits));
    }
    // One second of 44100 Hz stereo without a listed bit depth counts as 44100 x 2 x 16 / 8 =
    // 176400 bytes.
    const std::int32_t bits = bitsIndex ? *facts.bits : kDecodedBits;
    const std::optional<std::int64_t> bytes = PcmBytesAt(facts, bits);
    if (!bytes) {
        return Refused(file, "it is too long.");
    }

    SampleFill fill;
    fill.bytes = *bytes;
    fill.seconds = facts.seconds;
    // The fallback lookup is dereferenced unchecked, so the bit-depth list must keep an item that
    // reads "16".
    fill.bitsIndex =
        bitsIndex ? *bitsIndex : *IndexOf(kBitDepthItems, std::to_string(kDecodedBits));
    fill.rateIndex = *rateIndex;
    // Also unchecked: the channel list must keep both of these words as they are spelled here.
    fill.channelsIndex = *IndexOf(kChannelItems, facts.channels == 2 ? "Stereo" : "Mono");
    fill.bars = BarsForTempoRange(facts.seconds);
    SampleFillResult result;
    result.fill = fill;
    return result;
}

void TakeTempo(const tempo::TempoEstimate& estimate, SampleFill& fill) {
    fill.tempo = estimate.tempo;
    // The bars guessed from the length do not survive this call: a loop's own bars replace them,
    // and otherwise they are cleared.
    fill.bars = estimate.tempo && estimate.loop ? estimate.bars : std::nullopt;
}

void FillValues(const SampleFill& fill, CalculatorValues& values) {
    values.m_fSampleBytes = static_cast<float>(fill.bytes);
    values.m_nSampleBits = fill.bitsIndex;
    // The record holds the channels as the item's text, but bits and rate as list positions.
    values.m_strSampleChannels = kChannelItems[static_cast<std::size_t>(fill.channelsIndex)];
    values.m_nSampleRate = fill.rateIndex;
    values.m_fWavSeconds = static_cast<float>(fill.seconds);
    values.m_nWavBits = fill.bitsIndex;
    values.m_strWavChannels = values.m_strSampleChannels;
    values.m_nWavRate = fill.rateIndex;
    if (fill.bars) {
        values.m_fBars = static_cast<float>(*fill.bars);
    }
    if (fill.tempo) {
        FillSourceTempo(*fill.tempo, values);
    }
}

void FillSourceTempo(double tempo, CalculatorValues& values) {
    values.m_fPitchSourceBpm = static_cast<float>(tempo);
    values.m_fStretchSourceBpm = static_cast<float>(tempo);
}

} // namespace tq::audio
