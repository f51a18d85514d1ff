// Worked examples of the pitch, bar, stretch, wave and LFO calculators. Expected results are the
// floats of the stated formulas, computed beforehand in double and rounded once to float.
#include "core/Calculate.h"

#include "support/FloatBits.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace tq {
namespace {

using test::RowName;
using test::SameFloat;

// Serves both as an input, where infinity over infinity makes a NaN ratio, and as the expected
// result of the overflow test at the end.
constexpr float kInf = std::numeric_limits<float>::infinity();

// One worked example: two tempos, the unit flag and the expected pitch in the unit that flag
// selects. 120 to 125 in cents is 1200 * log2(1.0416667) = 70.672424; the same pair with the flag
// set is 1024 * log2(1.0416667) = 60.307137.
struct PitchRow {
    const char* name;
    float source;
    float target;
    // A flag by being nonzero, not by being 1: the row CentBaseFlagTwo passes 2 and expects the
    // 1024-unit octave.
    BOOL centBase;
    float cents;
};

class PitchToNewTempo : public ::testing::TestWithParam<PitchRow> {};

TEST_P(PitchToNewTempo, Result) {
    const PitchRow& row = GetParam();
    // Only this calculator's inputs are filled in. The other tempos and lengths stay at their
    // constructed 0, which counts as not set, so a pass has nothing else to work out here.
    CalculatorValues values;
    values.m_fPitchSourceBpm = row.source;
    values.m_fPitchTargetBpm = row.target;
    values.m_bCentBase = row.centBase;
    // The empty pitch record has no bearing on the result: it matters only to the bytes-to-tempo
    // calculator, and only while m_fPitchComp is set, which it is not after construction.
    Calculate(values, PitchCompensation{});
    EXPECT_TRUE(SameFloat(values.m_fPitchCents, row.cents));
}

// K * log2(target / source), K = 1200 (cents) or 1024 (cent-base units to the octave), each
// worked out in Python and rounded once to float:
//   f = lambda x: struct.unpack('f', struct.pack('f', x))[0]
//   f(K * math.log2(target / source))
INSTANTIATE_TEST_SUITE_P(
    Calculate, PitchToNewTempo,
    ::testing::Values(PitchRow{"Cents120To125", 120.0f, 125.0f, 0, 70.672424f},
                      PitchRow{"CentBase120To125", 120.0f, 125.0f, 1, 60.307137f},
                      PitchRow{"CentsDoubleTempoIsAnOctave", 120.0f, 240.0f, 0, 1200.0f},
                      PitchRow{"CentBaseDoubleTempoIsAnOctave", 120.0f, 240.0f, 1, 1024.0f},
                      PitchRow{"CentBaseFlagTwo", 120.0f, 240.0f, 2, 1024.0f},
                      // A ratio of 1.5 is a fifth, 702 cents, not the 600 of a tritone.
                      PitchRow{"CentsFifth", 100.0f, 150.0f, 0, 701.955f},
                      PitchRow{"CentBaseFifth", 100.0f, 150.0f, 1, 599.0016f},
                      PitchRow{"CentsSlowerIsLower", 125.0f, 120.0f, 0, -70.672424f},
                      PitchRow{"CentBaseSlowerIsLower", 125.0f, 120.0f, 1, -60.307137f},
                      PitchRow{"Cents97To133", 97.0f, 133.0f, 0, 546.44354f},
                      PitchRow{"CentBase97To133", 97.0f, 133.0f, 1, 466.29846f},
                      // Both negative: a ratio above 0, the pitch of 125/120.
                      PitchRow{"BothNegative", -120.0f, -125.0f, 0, 70.672424f}),
    RowName{});

// A tempo ratio that is not above 0 has no pitch: the result on screen stays as it was.
struct PitchKeptRow {
    const char* name;
    float source;
    float target;
};

class PitchWithoutRatio : public ::testing::TestWithParam<PitchKeptRow> {};

TEST_P(PitchWithoutRatio, KeepsThePreviousResult) {
    const PitchKeptRow& row = GetParam();
    // The ratio check must hold for both units, so each row runs once with the 1200-unit octave
    // and once with the 1024-unit one, on a fresh record each time.
    for (const BOOL centBase : {0, 1}) {
        CalculatorValues values;
        values.m_fPitchSourceBpm = row.source;
        values.m_fPitchTargetBpm = row.target;
        values.m_bCentBase = centBase;
        // A result that differs from the constructed 0, so that a kept value can be told from one
        // reset to 0.
        values.m_fPitchCents = 12.5f;
        Calculate(values, PitchCompensation{});
        EXPECT_TRUE(SameFloat(values.m_fPitchCents, 12.5f)) << "cent base " << centBase;
    }
}

// The first three rows have inputs that count as set, so it is the ratio that stops them: -120/120
// = -1, 125/-120 is about -1.04, and infinity over infinity is NaN, which is not above 0 either.
// In the last row the target itself is NaN, which already counts as not set.
INSTANTIATE_TEST_SUITE_P(Calculate, PitchWithoutRatio,
                         ::testing::Values(PitchKeptRow{"NegativeTarget", 120.0f, -120.0f},
                                           PitchKeptRow{"NegativeSource", -120.0f, 125.0f},
                                           PitchKeptRow{"InfinityOverInfinity", kInf, kInf},
                                           PitchKeptRow{"NaNTargetFailsTheGuard", 120.0f,
                                                        std::numeric_limits<float>::quiet_NaN()}),
                         RowName{});

struct BarRow {
    const char* name;
    const char* signature;
    float bpm;
    float seconds;
};

// From tempo to bar length: beats in the bar * 60 / tempo. The reverse direction is tested by
// TempoOfBar, which uses its own signature, length and result fields.
class LengthOfBar : public ::testing::TestWithParam<BarRow> {};

TEST_P(LengthOfBar, Result) {
    const BarRow& row = GetParam();
    CalculatorValues values;
    values.m_strBarSig = row.signature;
    values.m_fBarBpm = row.bpm;
    Calculate(values, PitchCompensation{});
    EXPECT_TRUE(SameFloat(values.m_fBarSeconds, row.seconds));
}

// Four beats at 120 bpm last 4 * 60 / 120 = 2 seconds and two beats last 1. At 97 bpm the four
// beats take 240 / 97 = 2.4742267. A negative tempo counts as set, since only 0, -0 and NaN do
// not, and its sign carries through to the seconds.
INSTANTIATE_TEST_SUITE_P(Calculate, LengthOfBar,
                         ::testing::Values(BarRow{"FourFour120", "4/4", 120.0f, 2.0f},
                                           BarRow{"TwoFour120", "2/4", 120.0f, 1.0f},
                                           BarRow{"FourFour97", "4/4", 97.0f, 2.4742267f},
                                           BarRow{"TwoFour97", "2/4", 97.0f, 1.2371134f},
                                           BarRow{"NegativeTempo", "4/4", -120.0f, -2.0f}),
                         RowName{});

struct BarTempoRow {
    const char* name;
    const char* signature;
    float length;
    float bpm;
};

class TempoOfBar : public ::testing::TestWithParam<BarTempoRow> {};

// Signature and length come from m_strBarLengthSig and m_fBarLength, not from the m_strBarSig and
// m_fBarBpm of the bar length calculator. Mixing up the two signatures would leave the signature
// used here empty and the result at 0.
TEST_P(TempoOfBar, Result) {
    const BarTempoRow& row = GetParam();
    CalculatorValues values;
    values.m_strBarLengthSig = row.signature;
    values.m_fBarLength = row.length;
    Calculate(values, PitchCompensation{});
    EXPECT_TRUE(SameFloat(values.m_fBarLengthBpm, row.bpm));
}

// Beats * 60 / seconds: 4 * 60 / 2 = 120 for 4/4, 2 * 60 / 2 = 60 for 2/4, and 240 / 1.7 =
// 141.17647.
INSTANTIATE_TEST_SUITE_P(Calculate, TempoOfBar,
                         ::testing::Values(BarTempoRow{"FourFourTwoSeconds", "4/4", 2.0f, 120.0f},
                                           BarTempoRow{"TwoFourTwoSeconds", "2/4", 2.0f, 60.0f},
                                           BarTempoRow{"FourFour1_7", "4/4", 1.7f, 141.17647f},
                                           BarTempoRow{"TwoFour1_7", "2/4", 1.7f, 70.588234f}),
                         RowName{});

struct StretchRow {
    const char* name;
    float source;
    float target;
    float percent;
};

class TimeStretch : public ::testing::TestWithParam<StretchRow> {};

TEST_P(TimeStretch, Result) {
    const StretchRow& row = GetParam();
    CalculatorValues values;
    values.m_fStretchSourceBpm = row.source;
    values.m_fStretchTargetBpm = row.target;
    Calculate(values, PitchCompensation{});
    EXPECT_TRUE(SameFloat(values.m_fStretchPercent, row.percent));
}

// The new length as a percentage of the old one, so source over target: 100 * 120 / 125 = 96. A
// faster target gives less than 100.
INSTANTIATE_TEST_SUITE_P(Calculate, TimeStretch,
                         ::testing::Values(StretchRow{"From120To125", 120.0f, 125.0f, 96.0f},
                                           StretchRow{"Unchanged", 120.0f, 120.0f, 100.0f},
                                           StretchRow{"From97To133", 97.0f, 133.0f, 72.93233f}),
                         RowName{});

struct WavRow {
    const char* name;
    float seconds;
    // A position in the list of bit depths, not a depth: the rows use 0 for 16 bits, 1 for 8, 2
    // for 4, 3 for 24 and 4 for 32. No selection, -1, counts as 16.
    std::int32_t bitsIndex;
    // Compared exactly: "Stereo" doubles the size, while "stereo" counts as one channel.
    const char* channels;
    // A position in the list of rates: 0 is 48000, 1 is 44100, 4 is 11025, and 5 to 8 are 88200,
    // 96000, 176400 and 192000. An index outside the list, such as -1 or 9, gives a size of 0.
    std::int32_t rateIndex;
    float bytes;
};

class WaveSize : public ::testing::TestWithParam<WavRow> {};

TEST_P(WaveSize, Result) {
    const WavRow& row = GetParam();
    CalculatorValues values;
    values.m_fWavSeconds = row.seconds;
    values.m_nWavBits = row.bitsIndex;
    values.m_strWavChannels = row.channels;
    values.m_nWavRate = row.rateIndex;
    Calculate(values, PitchCompensation{});
    EXPECT_TRUE(SameFloat(values.m_fWavSize, row.bytes));
}

// For example 2.7 s * 48000 * 8 / 8 * 2 channels = 259200 bytes. One second of 4-bit mono at 11025
// Hz is 5512.5 bytes, whereas the bytes-to-tempo calculator drops the half and counts 5512 a
// second.
INSTANTIATE_TEST_SUITE_P(
    Calculate, WaveSize,
    ::testing::Values(WavRow{"OneSecond16BitStereo11025", 1.0f, 0, "Stereo", 4, 44100.0f},
                      // Half bytes are kept: the product is taken in floating point.
                      WavRow{"OneSecond4BitMono11025", 1.0f, 2, "Mono", 4, 5512.5f},
                      WavRow{"Seconds2_7_8BitStereo48000", 2.7f, 1, "Stereo", 0, 259200.0f},
                      WavRow{"NoBitsSelectedCounts16", 1.0f, -1, "Mono", 1, 88200.0f},
                      WavRow{"NoRateSelectedGivesZero", 1.0f, 0, "Stereo", -1, 0.0f},
                      WavRow{"LowerCaseStereoIsOneChannel", 1.0f, 0, "stereo", 4, 22050.0f},
                      // The items at the lists' ends: rate x seconds x bits / 8 x channels.
                      WavRow{"OneSecond16BitMono88200", 1.0f, 0, "Mono", 5, 176400.0f},
                      WavRow{"OneSecond24BitStereo96000", 1.0f, 3, "Stereo", 6, 576000.0f},
                      WavRow{"OneSecond16BitStereo176400", 1.0f, 0, "Stereo", 7, 705600.0f},
                      WavRow{"HalfSecond32BitMono192000", 0.5f, 4, "Mono", 8, 384000.0f},
                      WavRow{"RateIndexOutOfList", 1.0f, 0, "Stereo", 9, 0.0f}),
    RowName{});

struct LfoRow {
    const char* name;
    float bpm;
    float hz;
    float rate;
};

class Lfo : public ::testing::TestWithParam<LfoRow> {};

TEST_P(Lfo, Result) {
    const LfoRow& row = GetParam();
    CalculatorValues values;
    values.m_fLfoBpm = row.bpm;
    Calculate(values, PitchCompensation{});
    EXPECT_TRUE(SameFloat(values.m_fLfoHz, row.hz));
    EXPECT_TRUE(SameFloat(values.m_fLfoRate, row.rate));
}

// The formulas are bpm / 60 for the frequency and bpm * 0.198 + 0.974 for the rate: 5 bpm gives
// 0.083333336 and 1.964. Exactly 1, 2, 3 and 4 bpm have fixed pairs instead; at 1 bpm the formulas
// would give about 0.0167 and 1.172, not 0.08 and 1. The rows at 2.5 and just above 1 show that
// only the exact values are special, not the range between them.
INSTANTIATE_TEST_SUITE_P(
    Calculate, Lfo,
    ::testing::Values(LfoRow{"Tempo120", 120.0f, 2.0f, 24.734f},
                      LfoRow{"Tempo1", 1.0f, 0.08f, 1.0f}, LfoRow{"Tempo2", 2.0f, 0.08f, 1.0f},
                      LfoRow{"Tempo3", 3.0f, 0.125f, 2.0f}, LfoRow{"Tempo4", 4.0f, 0.125f, 2.0f},
                      LfoRow{"Tempo2_5UsesFormula", 2.5f, 0.041666668f, 1.469f},
                      LfoRow{"Tempo5UsesFormula", 5.0f, 0.083333336f, 1.964f},
                      LfoRow{"Tempo0_5UsesFormula", 0.5f, 0.008333334f, 1.073f},
                      LfoRow{"JustAboveOneUsesFormula", 1.00000012f, 0.01666667f, 1.172f},
                      LfoRow{"NegativeOneUsesFormula", -1.0f, -0.016666668f, 0.77599996f}),
    RowName{});

// The rate at 120 bpm is 120 * 0.198f + 0.974f taken in double and rounded once when stored.
TEST(Lfo, RateAt120IsTheFormulaRoundedOnce) {
    CalculatorValues values;
    values.m_fLfoBpm = 120.0f;
    Calculate(values, PitchCompensation{});
    // The constants are the float ones widened to double. The double literals 0.198 and 0.974 are
    // slightly different numbers and would not state the same formula. The cast in the comparison
    // below is the single rounding.
    const double exact = 120.0 * static_cast<double>(0.198f) + static_cast<double>(0.974f);
    EXPECT_TRUE(SameFloat(values.m_fLfoRate, static_cast<float>(exact)));
}

// Exceptions are masked: a quotient too large for a float is stored as an infinity.
TEST(Calculate, OverflowGivesInfinity) {
    CalculatorValues values;
    values.m_fStretchSourceBpm = 120.0f;
    // The smallest positive float is not 0, so the target still counts as set and the division is
    // carried out. 100 * 120 divided by about 1.4e-45 is near 8.6e48, far above the float maximum
    // of about 3.4e38.
    values.m_fStretchTargetBpm = std::numeric_limits<float>::denorm_min();
    Calculate(values, PitchCompensation{});
    EXPECT_TRUE(SameFloat(values.m_fStretchPercent, kInf));
}

} // namespace
} // namespace tq
