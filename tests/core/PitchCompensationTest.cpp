// The total pitch change of the Pitch modification dialog's semitones and cents.
#include "core/PitchCompensation.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace tq {
namespace {

using test::RowName;

// Checks that a new PitchCompensation holds no change, then runs PitchCompensationTotal over rows
// of flag, semitones and cents. The limits below feed the rows that tell the two modes apart at
// the extremes: the cents mode wraps in 32 bits, the cent-base mode does not.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(PitchCompensation, ConstructionValues) {
    const PitchCompensation pitch;
    EXPECT_EQ(pitch.m_strUnitNote, "");
    EXPECT_EQ(pitch.m_nCents, 0);
    EXPECT_EQ(pitch.m_nSemitones, 0);
}

struct TotalRow {
    const char* name;
    BOOL centBase;
    std::int32_t semitones;
    std::int32_t cents;
    double total; // exact: compared bit for bit
};

class PitchCompensationTotalTest : public ::testing::TestWithParam<TotalRow> {};

TEST_P(PitchCompensationTotalTest, Total) {
    const TotalRow& row = GetParam();
    const double total = PitchCompensationTotal(row.centBase, row.semitones, row.cents);
    // Comparing the bits leaves no tolerance, and unlike == it would also tell -0.0 from 0.0.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(total), std::bit_cast<std::uint64_t>(row.total))
        << "got " << total << ", expected " << row.total;
}

// Cent-base totals use the 32-bit constant 85.3333, that is 85.33329772949219.
INSTANTIATE_TEST_SUITE_P(
    PitchCompensation, PitchCompensationTotalTest,
    ::testing::Values(TotalRow{"CentsNothing", 0, 0, 0, 0.0},
                      TotalRow{"CentsOctaveUp", 0, 12, 0, 1200.0},
                      TotalRow{"CentsOctaveDown", 0, -12, 0, -1200.0},
                      TotalRow{"CentsSemitoneLessHalf", 0, 1, -50, 50.0},
                      TotalRow{"CentsOnly", 0, 0, 1200, 1200.0},
                      // 32-bit integer arithmetic wraps: 2147483647 * 100 is -100 modulo 2^32.
                      TotalRow{"CentsProductWraps", 0, kMax, 0, -100.0},
                      TotalRow{"CentsSumWraps", 0, 21474837, 100, -2147483496.0},
                      TotalRow{"CentsSmallest", 0, kMin, kMin, -2147483648.0},
                      TotalRow{"CentBaseSemitone", 1, 1, 0, 85.33329772949219},
                      TotalRow{"CentBaseSemitonePlusCents", 1, 1, 5, 90.33329772949219},
                      TotalRow{"CentBaseThreeSemitones", 1, 3, 0, 255.99989318847656},
                      TotalRow{"CentBaseOctaveDown", 1, -12, 0, -1023.9995727539062},
                      TotalRow{"CentBaseFlagTwo", 2, 12, 0, 1023.9995727539062},
                      TotalRow{"CentBaseNoWrap", 1, kMax, kMax, 185399345065.6667}),
    RowName{});

} // namespace
} // namespace tq
