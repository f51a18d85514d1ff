// The fixed items of the calculator's drop-down lists, in list order, and the lookups the
// calculation pass makes on a chosen index or text.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tq {

// Items are only ever added at the end: a list index stored or typed anywhere keeps its meaning.
inline constexpr std::array<std::string_view, 8> kTimeSignatureItems{"4/4", "2/4", "3/4", "5/4",
                                                                     "6/8", "7/8", "9/8", "12/8"};
inline constexpr std::array<std::string_view, 5> kBitDepthItems{"16", "8", "4", "24", "32"};
inline constexpr std::array<std::string_view, 2> kChannelItems{"Stereo", "Mono"};
inline constexpr std::array<std::string_view, 9> kSampleRateItems{
    "48000", "44100", "32000", "22050", "11025", "88200", "96000", "176400", "192000"};

// Sample rate in hertz of a sample-rate list index; 0 for -1 or any index outside the list.
std::int32_t RateFromIndex(std::int32_t index);

// Bits per sample of a bit-depth list index; 16 for index 0 and for any index outside the list.
std::int32_t BitsFromIndex(std::int32_t index);

// Channel count of a channel text: 2 for exactly "Stereo" (case-sensitive), else 1.
std::int32_t ChannelsFromText(std::string_view text);

} // namespace tq
