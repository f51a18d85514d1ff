// The bytes-to-tempo calculator, with and without pitch compensation. Expected floats were
// computed beforehand in Python, the byte rate B in 32-bit integers and everything else in double,
// rounded once to float when stored:
//   f = lambda x: struct.unpack('f', struct.pack('f', x))[0]
//   m = 60 / (f(bytes) / (B * f(bars)) * 0.25)
//   f(m)                                                  without compensation
//   f(m * math.exp2(total * f(0.00083333335)))            cents, total = semitones * 100 + cents
//   f(m * math.exp2(total * f(0.0009765625)))  cent base, total = semitones * f(85.3333) + units
#include "core/Calculate.h"

#include "support/FloatBits.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tq {
namespace {

using test::RowName;
using test::SameFloat;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// List indices of the choices used below.
constexpr std::int32_t k16Bits = 0;
constexpr std::int32_t k8Bits = 1;
constexpr std::int32_t k4Bits = 2;
constexpr std::int32_t k48000 = 0;
constexpr std::int32_t k44100 = 1;
constexpr std::int32_t k11025 = 4;

struct BytesRow {
    const char* name;
    float bytes;
    std::int32_t bitsIndex;
    const char* channels;
    std::int32_t rateIndex;
    float bars;
    float pitchComp; // before the pass; 0, -0 and NaN mean no compensation
    BOOL centBase;
    std::int32_t semitones;
    std::int32_t cents;
    float bpm;
    float pitchCompAfter;
};

class BytesToTempo : public ::testing::TestWithParam<BytesRow> {};

TEST_P(BytesToTempo, Result) {
    const BytesRow& row = GetParam();
    CalculatorValues values;
    values.m_fSampleBytes = row.bytes;
    values.m_nSampleBits = row.bitsIndex;
    values.m_strSampleChannels = row.channels;
    values.m_nSampleRate = row.rateIndex;
    values.m_fBars = row.bars;
    values.m_fPitchComp = row.pitchComp;
    values.m_bCentBase = row.centBase;
    const PitchCompensation pitch{"", row.cents, row.semitones};
    Calculate(values, pitch);
    EXPECT_TRUE(SameFloat(values.m_fSampleBpm, row.bpm));
    EXPECT_TRUE(SameFloat(values.m_fPitchComp, row.pitchCompAfter));
    EXPECT_EQ(pitch.m_nSemitones, row.semitones);
    EXPECT_EQ(pitch.m_nCents, row.cents);
}

// "Alt" notes give the float a wrong reading of the rounding rule would give instead.
INSTANTIATE_TEST_SUITE_P(
    Calculate, BytesToTempo,
    ::testing::Values(
        // Byte rate 11025, 4 seconds; the bars share them out, each of four beats.
        BytesRow{"OneBar", 44100.0f, k8Bits, "Mono", k11025, 1.0f, 0.0f, 0, 0, 0, 60.0f, 0.0f},
        BytesRow{"TwoBars", 44100.0f, k8Bits, "Mono", k11025, 2.0f, 0.0f, 0, 0, 0, 120.0f, 0.0f},
        BytesRow{"ThreeBars", 44100.0f, k8Bits, "Mono", k11025, 3.0f, 0.0f, 0, 0, 0, 180.0f, 0.0f},
        BytesRow{"FourBars", 44100.0f, k8Bits, "Mono", k11025, 4.0f, 0.0f, 0, 0, 0, 240.0f, 0.0f},
        BytesRow{"HalfBar", 44100.0f, k8Bits, "Mono", k11025, 0.5f, 0.0f, 0, 0, 0, 30.0f, 0.0f},
        BytesRow{"HundredBars", 44100.0f, k8Bits, "Mono", k11025, 100.0f, 0.0f, 0, 0, 0, 6000.0f,
                 0.0f},
        // No bars: a bar of infinite length, so no tempo.
        BytesRow{"ZeroBarsGivesZero", 44100.0f, k8Bits, "Mono", k11025, 0.0f, 0.0f, 0, 0, 0, 0.0f,
                 0.0f},
        // 4 bits at 11025 Hz: 5512 bytes a second per channel, the half byte dropped before the
        // channel count, so stereo is 11024 bytes a second.
        BytesRow{"FourBitStereoDropsHalfByte", 11024.0f, k4Bits, "Stereo", k11025, 1.0f, 0.0f, 0, 0,
                 0, 240.0f, 0.0f},
        BytesRow{"SixteenBitStereo44100ThreeBars", 12345.0f, k16Bits, "Stereo", k44100, 3.0f, 0.0f,
                 0, 0, 0, 10288.214f, 0.0f},
        BytesRow{"NoRateSelectedGivesZero", 44100.0f, k16Bits, "Stereo", -1, 1.0f, 0.0f, 0, 0, 0,
                 0.0f, 0.0f},
        BytesRow{"RateIndexOutOfListGivesZero", 44100.0f, k16Bits, "Stereo", 9, 1.0f, 0.0f, 0, 0, 0,
                 0.0f, 0.0f},
        // The items at the lists' ends: 24 bits (index 3) stereo at 96000 Hz (index 6) is
        // 576000 bytes a second, so 2304000 bytes last 4 seconds; 32 bits (index 4) mono at
        // 192000 Hz (index 8) is 768000 bytes a second, so 1536000 bytes last 2 seconds.
        BytesRow{"TwentyFourBitStereo96000", 2304000.0f, 3, "Stereo", 6, 1.0f, 0.0f, 0, 0, 0, 60.0f,
                 0.0f},
        BytesRow{"ThirtyTwoBitMono192000", 1536000.0f, 4, "Mono", 8, 1.0f, 0.0f, 0, 0, 0, 120.0f,
                 0.0f},
        BytesRow{"NoBitsSelectedCounts16", 88200.0f, -1, "Mono", k11025, 1.0f, 0.0f, 0, 0, 0, 60.0f,
                 0.0f},
        BytesRow{"LowerCaseStereoIsOneChannel", 88200.0f, k8Bits, "stereo", k11025, 1.0f, 0.0f, 0,
                 0, 0, 30.0f, 0.0f},
        BytesRow{"NonIntegralTempo", 100000.0f, k8Bits, "Mono", k11025, 1.0f, 0.0f, 0, 0, 0, 26.46f,
                 0.0f},
        BytesRow{"Rate48000", 96000.0f, k8Bits, "Mono", k48000, 1.0f, 0.0f, 0, 0, 0, 120.0f, 0.0f},
        // Compensation in cents: an octave up doubles the tempo, an octave down halves it.
        BytesRow{"CentsTwelveSemitones", 44100.0f, k8Bits, "Mono", k11025, 1.0f, 1.0f, 0, 12, 0,
                 120.0f, 1200.0f},
        BytesRow{"Cents1200", 44100.0f, k8Bits, "Mono", k11025, 1.0f, 1.0f, 0, 0, 1200, 120.0f,
                 1200.0f},
        BytesRow{"CentsOctaveDownHalves", 44100.0f, k8Bits, "Mono", k11025, 1.0f, 1.0f, 0, -12, 0,
                 30.0f, -1200.0f},
        BytesRow{"CentsFifthUp", 44100.0f, k8Bits, "Mono", k11025, 1.0f, 1.0f, 0, 7, 0, 89.89842f,
                 700.0f},
        // Alt (tempo rounded to float before compensating): 56.636005.
        BytesRow{"CentsUsesUnroundedTempo", 70000.0f, k8Bits, "Mono", k11025, 1.0f, 1.0f, 0, 7, 0,
                 56.63601f, 700.0f},
        // Cent-base: twelve semitones make slightly less than 1024 units.
        BytesRow{"CentBaseTwelveSemitones", 44100.0f, k8Bits, "Mono", k11025, 1.0f, 1.0f, 1, 12, 0,
                 119.99996f, 1023.9996f},
        BytesRow{"CentBaseOctaveDown", 44100.0f, k8Bits, "Mono", k11025, 1.0f, 1.0f, 1, -12, 0,
                 30.00001f, -1023.9996f},
        BytesRow{"CentBaseFifthUp", 44100.0f, k8Bits, "Mono", k11025, 1.0f, 1.0f, 1, 7, 0,
                 89.89841f, 597.33307f},
        // Alt (fraction from the stored total): 20.118963.
        BytesRow{"CentBaseUsesUnroundedTotal", 70000.0f, k8Bits, "Mono", k11025, 1.0f, 1.0f, 1, -11,
                 7, 20.118961f, -931.66626f},
        // Alt (tempo rounded first, or the stored total): 20.023.
        BytesRow{"CentBaseUnroundedTempoAndTotal", 70003.0f, k8Bits, "Mono", k11025, 1.0f, 1.0f, 1,
                 -11, 0, 20.022999f, -938.66626f},
        // The compensation is applied only while the stored compensation is set.
        BytesRow{"CompensationZeroNotApplied", 44100.0f, k8Bits, "Mono", k11025, 1.0f, 0.0f, 0, 12,
                 0, 60.0f, 0.0f},
        BytesRow{"CompensationNegativeZeroNotApplied", 44100.0f, k8Bits, "Mono", k11025, 1.0f,
                 -0.0f, 0, 12, 0, 60.0f, -0.0f},
        BytesRow{"CompensationNaNNotApplied", 44100.0f, k8Bits, "Mono", k11025, 1.0f, kNaN, 0, 12,
                 0, 60.0f, kNaN},
        // A set compensation with nothing entered in the pitch record recomputes it as 0.
        BytesRow{"CompensationRecomputedAsZero", 44100.0f, k8Bits, "Mono", k11025, 1.0f, 1200.0f, 0,
                 0, 0, 60.0f, 0.0f}),
    RowName{});

} // namespace
} // namespace tq
