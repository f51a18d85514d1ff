// The drop-down lists' items and the lookups the calculation pass makes on them.
#include "core/ChoiceLists.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace tq {
namespace {

using test::RowName;

// Pins the order and text of the drop-down items, then checks the lookups that turn a selection
// into numbers. Order matters because the rate and bit-depth lookups take a list position: moving
// an item without its lookup would pair a label with another value. The channel lookup goes by the
// item's text instead.
TEST(ChoiceLists, ItemsStandInListOrder) {
    EXPECT_EQ(
        std::vector<std::string_view>(kTimeSignatureItems.begin(), kTimeSignatureItems.end()),
        (std::vector<std::string_view>{"4/4", "2/4", "3/4", "5/4", "6/8", "7/8", "9/8", "12/8"}));
    EXPECT_EQ(std::vector<std::string_view>(kBitDepthItems.begin(), kBitDepthItems.end()),
              (std::vector<std::string_view>{"16", "8", "4", "24", "32"}));
    EXPECT_EQ(std::vector<std::string_view>(kChannelItems.begin(), kChannelItems.end()),
              (std::vector<std::string_view>{"Stereo", "Mono"}));
    // Position 1 is 44100 here, and the Index1 row below expects RateFromIndex(1) to return the
    // same rate.
    EXPECT_EQ(std::vector<std::string_view>(kSampleRateItems.begin(), kSampleRateItems.end()),
              (std::vector<std::string_view>{"48000", "44100", "32000", "22050", "11025", "88200",
                                             "96000", "176400", "192000"}));
}

struct IndexRow {
    // Becomes part of the test name, so GoogleTest needs it unique within the suite and made of
    // letters, digits or underscores.
    const char* name;
    std::int32_t index;
    std::int32_t rate;
    std::int32_t bits;
};

class IndexLookup : public ::testing::TestWithParam<IndexRow> {};

// One index goes to both lookups, although the lists differ in length, so each row also shows
// where one has run out and the other has not.
TEST_P(IndexLookup, RateAndBits) {
    const IndexRow& row = GetParam();
    EXPECT_EQ(RateFromIndex(row.index), row.rate);
    EXPECT_EQ(BitsFromIndex(row.index), row.bits);
}

// Out of range, the rate falls back to 0 but the bit depth to 16. Index 5 is past the five bit
// depths yet still a rate, hence 88200 with 16.
INSTANTIATE_TEST_SUITE_P(
    ChoiceLists, IndexLookup,
    ::testing::Values(IndexRow{"NoSelection", -1, 0, 16}, IndexRow{"Index0", 0, 48000, 16},
                      IndexRow{"Index1", 1, 44100, 8}, IndexRow{"Index2", 2, 32000, 4},
                      IndexRow{"Index3", 3, 22050, 24}, IndexRow{"Index4", 4, 11025, 32},
                      IndexRow{"Index5", 5, 88200, 16}, IndexRow{"Index6", 6, 96000, 16},
                      IndexRow{"Index7", 7, 176400, 16}, IndexRow{"Index8", 8, 192000, 16},
                      IndexRow{"Index9", 9, 0, 16}, IndexRow{"MinusTwo", -2, 0, 16},
                      IndexRow{"Largest", std::numeric_limits<std::int32_t>::max(), 0, 16},
                      IndexRow{"Smallest", std::numeric_limits<std::int32_t>::min(), 0, 16}),
    RowName{});

struct ChannelRow {
    const char* name;
    std::string_view text;
    std::int32_t channels;
};

class ChannelLookup : public ::testing::TestWithParam<ChannelRow> {};

TEST_P(ChannelLookup, Channels) {
    EXPECT_EQ(ChannelsFromText(GetParam().text), GetParam().channels);
}

// Only the exact text "Stereo" gives 2 channels; a change of case, a trailing blank, a cut-off
// word or empty text gives 1.
INSTANTIATE_TEST_SUITE_P(ChoiceLists, ChannelLookup,
                         ::testing::Values(ChannelRow{"Stereo", "Stereo", 2},
                                           ChannelRow{"Mono", "Mono", 1},
                                           ChannelRow{"LowerCaseStereo", "stereo", 1},
                                           ChannelRow{"UpperCaseStereo", "STEREO", 1},
                                           ChannelRow{"TrailingBlank", "Stereo ", 1},
                                           ChannelRow{"Prefix", "Stere", 1},
                                           ChannelRow{"Empty", "", 1}),
                         RowName{});

} // namespace
} // namespace tq
