/*
 * Turns a chosen list index or channel text into the number the calculations multiply by, with a
 * fixed fallback for whatever is outside the lists.
 */
#include "core/ChoiceLists.h"

namespace tq {

namespace {

// Numeric values of the sample-rate and bit-depth items, index for index.
constexpr std::array<std::int32_t, kSampleRateItems.size()> kSampleRates{
    48000, 44100, 32000, 22050, 11025, 88200, 96000, 176400, 192000};
// The size comes from the item list, so an item added there without its number here still compiles
// and reads as 0.
constexpr std::array<std::int32_t, kBitDepthItems.size()> kBitDepths{16, 8, 4, 24, 32};

// As a factor in WaveSize, a rate of 0 gives a size of 0 bytes.
constexpr std::int32_t kUnknownRate = 0;
constexpr std::int32_t kUnknownBits = 16;

template <std::size_t N>
constexpr bool InList(std::int32_t index, const std::array<std::int32_t, N>&) {
    return index >= 0 && static_cast<std::size_t>(index) < N;
}

} // namespace

std::int32_t RateFromIndex(std::int32_t index) {
    return InList(index, kSampleRates) ? kSampleRates[static_cast<std::size_t>(index)]
                                       : kUnknownRate;
}

std::int32_t BitsFromIndex(std::int32_t index) {
    return InList(index, kBitDepths) ? kBitDepths[static_cast<std::size_t>(index)] : kUnknownBits;
}

std::int32_t ChannelsFromText(std::string_view text) {
    return text == kChannelItems[0] ? 2 : 1;
}

} // namespace tq
