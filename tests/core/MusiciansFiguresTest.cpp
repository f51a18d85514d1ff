// The figures musicians count in: dotted delays, bars of any time signature counted in quarter
// notes, and a pitch change as whole semitones plus what is left over. Every expected figure was
// worked out in Python, with f = lambda x: struct.unpack('f', struct.pack('f', x))[0] rounding a
// double to the float the record stores; the line for each row is quoted beside it.
#include "core/Calculate.h"
#include "core/PitchSplit.h"
#include "core/TimeSignature.h"

#include "support/FloatBits.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>

namespace tq {
namespace {

using test::RowName;
using test::SameFloat;

// Dotted values: half as long again as the straight value before it is rounded, which for the
// quarter is 60000 / bpm in double and for the shorter notes the beat rounded to float times
// 500, 250, 125 and 62.5.
struct DottedRow {
    const char* name;
    float bpm;
    std::array<float, kDottedDelayCount> dotted; // 4d, 8d, 16d, 32d, 64d
};

class DottedDelays : public ::testing::TestWithParam<DottedRow> {};

TEST_P(DottedDelays, AllFive) {
    const DottedRow& row = GetParam();
    CalculatorValues values;
    values.m_fDelayBpm = row.bpm;
    Calculate(values, PitchCompensation{});
    for (std::size_t i = 0; i < kDottedDelayCount; ++i) {
        EXPECT_TRUE(SameFloat(values.m_fDottedDelay[i], row.dotted[i])) << "dotted " << i;
    }
}

// beat = 60 / f(bpm); q = f(beat)
// [f(beat * 1000 * 1.5)] + [f(q * ms * 1.5) for ms in (500, 250, 125, 62.5)]
INSTANTIATE_TEST_SUITE_P(
    Calculate, DottedDelays,
    ::testing::Values(
        // 128 bpm: [703.125, 351.5625, 175.78125, 87.890625, 43.9453125]; the dotted eighth
        // is the 351.56 ms musicians set most.
        DottedRow{"Tempo128", 128.0f, {703.125f, 351.5625f, 175.78125f, 87.890625f, 43.9453125f}},
        // 120 bpm: [750.0, 375.0, 187.5, 93.75, 46.875]
        DottedRow{"Tempo120", 120.0f, {750.0f, 375.0f, 187.5f, 93.75f, 46.875f}},
        // 46 bpm: [1956.521728515625, 978.2609252929688, 489.1304626464844,
        //          244.5652313232422, 122.2826156616211]
        DottedRow{"Tempo46",
                  46.0f,
                  {1956.521728515625f, 978.2609252929688f, 489.1304626464844f, 244.5652313232422f,
                   122.2826156616211f}},
        // 91 bpm: [989.010986328125, 494.5055236816406, 247.2527618408203,
        //          123.62638092041016, 61.81319046020508]
        DottedRow{"Tempo91",
                  91.0f,
                  {989.010986328125f, 494.5055236816406f, 247.2527618408203f, 123.62638092041016f,
                   61.81319046020508f}}),
    RowName{});

TEST(DottedDelays, ZeroTempoKeepsThePreviousValues) {
    CalculatorValues values;
    values.m_fDottedDelay.fill(7.0f);
    Calculate(values, PitchCompensation{});
    for (const float dotted : values.m_fDottedDelay) {
        EXPECT_EQ(dotted, 7.0f);
    }
}

// Bars of each signature: length = f(60 * quarters / f(bpm)), tempo = f(60 * quarters /
// f(length)), quarters = n * 4 / d.
struct BarRow {
    const char* name;
    const char* signature;
    float bpm;
    float seconds; // length of a bar at bpm
    float length;
    float tempo; // tempo of a bar of that length
};

class BarsOfAnySignature : public ::testing::TestWithParam<BarRow> {};

TEST_P(BarsOfAnySignature, LengthAndTempo) {
    const BarRow& row = GetParam();
    CalculatorValues values;
    values.m_strBarSig = row.signature;
    values.m_fBarBpm = row.bpm;
    values.m_strBarLengthSig = row.signature;
    values.m_fBarLength = row.length;
    Calculate(values, PitchCompensation{});
    EXPECT_TRUE(SameFloat(values.m_fBarSeconds, row.seconds));
    EXPECT_TRUE(SameFloat(values.m_fBarLengthBpm, row.tempo));
}

INSTANTIATE_TEST_SUITE_P(
    Calculate, BarsOfAnySignature,
    ::testing::Values(
        // f(60 * 3 / f(140)) = 1.2857142686843872; f(60 * 3 / f(2.5)) = 72.0
        BarRow{"ThreeFour", "3/4", 140.0f, 1.2857142686843872f, 2.5f, 72.0f},
        // f(60 * 5 / f(140)) = 2.142857074737549; f(60 * 5 / f(2.5)) = 120.0
        BarRow{"FiveFour", "5/4", 140.0f, 2.142857074737549f, 2.5f, 120.0f},
        // f(60 * 3 / f(140)) = 1.2857142686843872; f(60 * 3 / f(2.5)) = 72.0
        BarRow{"SixEight", "6/8", 140.0f, 1.2857142686843872f, 2.5f, 72.0f},
        // f(60 * 3.5 / f(140)) = 1.5; f(60 * 3.5 / f(2.5)) = 84.0
        BarRow{"SevenEight", "7/8", 140.0f, 1.5f, 2.5f, 84.0f},
        // f(60 * 4.5 / f(140)) = 1.9285714626312256; f(60 * 4.5 / f(2.5)) = 108.0
        BarRow{"NineEight", "9/8", 140.0f, 1.9285714626312256f, 2.5f, 108.0f},
        // f(60 * 6 / f(140)) = 2.5714285373687744; f(60 * 6 / f(2.5)) = 144.0
        BarRow{"TwelveEight", "12/8", 140.0f, 2.5714285373687744f, 2.5f, 144.0f},
        // Not in the window's list, as tq-calc takes it: f(60 * 1.75 / f(140)) = 0.75;
        // f(60 * 1.75 / f(2.5)) = 42.0
        BarRow{"SevenSixteen", "7/16", 140.0f, 0.75f, 2.5f, 42.0f},
        // f(60 * 4 / f(97)) = 2.474226713180542; f(60 * 4 / f(1.7)) = 141.17646789550781
        BarRow{"FourFourAsBefore", "4/4", 97.0f, 2.474226713180542f, 1.7f, 141.17646789550781f},
        // f(60 * 2 / f(97)) = 1.237113356590271; f(60 * 2 / f(1.7)) = 70.588233947753906
        BarRow{"TwoFourAsBefore", "2/4", 97.0f, 1.237113356590271f, 1.7f, 70.588233947753906f},
        // f(60 * 32 * 4 / 32 / f(140)) = 1.7142857313156128
        BarRow{"ThirtyTwoThirtySeconds", "32/32", 140.0f, 1.7142857313156128f, 2.5f, 96.0f}),
    RowName{});

// Texts that are no signature leave both results as they were.
class NotASignature : public ::testing::TestWithParam<const char*> {};

TEST_P(NotASignature, ResultsUnchanged) {
    EXPECT_EQ(QuartersPerBar(GetParam()), std::nullopt);
    CalculatorValues values;
    values.m_strBarSig = GetParam();
    values.m_fBarBpm = 120.0f;
    values.m_fBarSeconds = 7.0f;
    values.m_strBarLengthSig = GetParam();
    values.m_fBarLength = 2.0f;
    values.m_fBarLengthBpm = 7.0f;
    Calculate(values, PitchCompensation{});
    EXPECT_EQ(values.m_fBarSeconds, 7.0f);
    EXPECT_EQ(values.m_fBarLengthBpm, 7.0f);
}

INSTANTIATE_TEST_SUITE_P(Calculate, NotASignature,
                         ::testing::Values("0/4", "33/4", "4/3", "4/64", "4/0", "04/4", "4/04",
                                           "+4/4", "4 /4", "4/4 ", "4", "/4", "4/", "4//4", "4/4/4",
                                           "a/4", "100/4", "-1/4"));

TEST(TimeSignature, QuartersPerBar) {
    EXPECT_EQ(QuartersPerBar("1/1"), 4.0);
    EXPECT_EQ(QuartersPerBar("32/32"), 4.0);
    EXPECT_EQ(QuartersPerBar("7/8"), 3.5);
    EXPECT_EQ(QuartersPerBar("1/32"), 0.125);
    EXPECT_EQ(QuartersPerBar("32/1"), 128.0);
}

// The split of a pitch change: the nearest whole number of semitones, the rest rounded to two
// decimals. Python, with s = 100 (cents) or 1024 / 12 (cent-base units) and x = f(value):
//   n = trunc(x / s) + (1 if frac > 0.5 else -1 if frac < -0.5 else 0), frac = x / s - trunc
//   h = (x - n * s) * 100; hundredths = sign(h) * floor(abs(h) + 0.5)
struct SplitRow {
    const char* name;
    float pitch;
    BOOL centBase;
    std::int32_t semitones;
    std::int64_t hundredths;
    const char* text;
};

class PitchSplitRows : public ::testing::TestWithParam<SplitRow> {};

TEST_P(PitchSplitRows, SemitonesAndRest) {
    const SplitRow& row = GetParam();
    const std::optional<PitchSplit> split = SplitPitch(row.pitch, row.centBase);
    ASSERT_TRUE(split.has_value());
    EXPECT_EQ(split->semitones, row.semitones);
    EXPECT_EQ(split->hundredths, row.hundredths);
    EXPECT_EQ(PitchSplitText(split, row.centBase), row.text);
}

INSTANTIATE_TEST_SUITE_P(
    PitchSplit, PitchSplitRows,
    ::testing::Values(
        // x = 701.9550170898438: n = 7, h = 195.50... -> 196
        SplitRow{"Fifth", 701.955f, 0, 7, 196, "+7 st +1.96 ct"},
        // x = -70.66999816894531: n = -1, h = 2933.00... -> 2933
        SplitRow{"DownBelowHalf", -70.67f, 0, -1, 2933, "-1 st +29.33 ct"},
        // x = 49.994998931884766 (the float lies below 49.995): n = 0, h = 4999.499... -> 4999
        SplitRow{"JustBelowTheRoundingEdge", 49.995f, 0, 0, 4999, "+0 st +49.99 ct"},
        // x = 49.999000549316406: n = 0, h = 4999.90... -> 5000
        SplitRow{"RoundsUpToHalfASemitone", 49.999f, 0, 0, 5000, "+0 st +50.00 ct"},
        // x = 50.0: x / s = 0.5 exactly, n = 0 (halfway keeps the smaller number), h = 5000
        SplitRow{"ExactlyHalfASemitone", 50.0f, 0, 0, 5000, "+0 st +50.00 ct"},
        // x = -50.0: n = 0, h = -5000
        SplitRow{"ExactlyHalfASemitoneDown", -50.0f, 0, 0, -5000, "+0 st -50.00 ct"},
        // x = 50.00400161743164: n = 1, h = -4999.59... -> -5000
        SplitRow{"JustAboveHalfASemitone", 50.004f, 0, 1, -5000, "+1 st -50.00 ct"},
        // x = 150.0: x / s = 1.5, n = 1, h = 5000
        SplitRow{"OneAndAHalf", 150.0f, 0, 1, 5000, "+1 st +50.00 ct"},
        // x = 1199.9990234375: n = 12, h = -0.0976... -> 0, written without a sign of its own
        SplitRow{"JustBelowAnOctave", 1199.999f, 0, 12, 0, "+12 st +0.00 ct"},
        // x = 0.0: n = 0, h = 0
        SplitRow{"Zero", 0.0f, 0, 0, 0, "+0 st +0.00 ct"},
        // Cent-base units, s = 85.333...: x = 1024.0, n = 12, h = 0
        SplitRow{"CentBaseOctave", 1024.0f, 1, 12, 0, "+12 st +0.00 cb"},
        // x = 599.0015869140625 (the fifth of 100 -> 150 bpm): n = 7, h = 166.82... -> 167
        SplitRow{"CentBaseFifth", 599.0016f, 1, 7, 167, "+7 st +1.67 cb"},
        // x = 79.87460327148438 (90 -> 95 bpm): n = 1, h = -545.87... -> -546
        SplitRow{"CentBaseUp", 79.8746f, 1, 1, -546, "+1 st -5.46 cb"},
        // x = 42.66669845581055, just above half a semitone: n = 1, h = -4266.66... -> -4267
        SplitRow{"CentBaseJustAboveHalf", 42.6667f, 1, 1, -4267, "+1 st -42.67 cb"},
        // x = -42.66669845581055: n = -1, h = 4267
        SplitRow{"CentBaseJustBelowMinusHalf", -42.6667f, 1, -1, 4267, "-1 st +42.67 cb"},
        // x = -1023.9990234375: n = -12, h = 0.0976... -> 0
        SplitRow{"CentBaseJustAboveOctaveDown", -1023.999f, 1, -12, 0, "-12 st +0.00 cb"}),
    RowName{});

TEST(PitchSplit, NoSplitOfANonFiniteFigure) {
    EXPECT_EQ(SplitPitch(std::numeric_limits<float>::infinity(), 0), std::nullopt);
    EXPECT_EQ(SplitPitch(std::numeric_limits<float>::quiet_NaN(), 1), std::nullopt);
    EXPECT_EQ(PitchSplitText(std::nullopt, 0), "");
}

// The pass fills the split beside the pitch result, in the mode's units.
TEST(PitchSplit, FilledByThePass) {
    CalculatorValues values;
    values.m_fPitchSourceBpm = 100.0f;
    values.m_fPitchTargetBpm = 150.0f;
    Calculate(values, PitchCompensation{});
    EXPECT_EQ(values.m_strPitchSplit, "+7 st +1.96 ct");
    values.m_bCentBase = 1;
    Calculate(values, PitchCompensation{});
    EXPECT_EQ(values.m_strPitchSplit, "+7 st +1.67 cb");
}

// Changing the mode recalculates from the tempos when they are set: 90 -> 95 bpm is
// f(1200 * log2(95 / 90)) = 93.60301208496094 cents, f(1024 * log2(95 / 90)) =
// 79.87457275390625 cent-base units.
TEST(ChangePitchUnits, RecalculatedFromTheTempos) {
    CalculatorValues values;
    values.m_fPitchSourceBpm = 90.0f;
    values.m_fPitchTargetBpm = 95.0f;
    values.m_bCentBase = 1;
    Calculate(values, PitchCompensation{});
    EXPECT_TRUE(SameFloat(values.m_fPitchCents, 79.87457275390625f));
    values.m_bCentBase = 0;
    ChangePitchUnits(values, 1);
    EXPECT_TRUE(SameFloat(values.m_fPitchCents, 93.60301208496094f));
    EXPECT_EQ(values.m_strPitchSplit, "+1 st -6.40 ct");
}

// Without tempos, the figure shown is converted: f(f(1200) * 1024 / 1200) = 1024.0 and
// f(f(701.955) * 1024 / 1200) = 599.0015869140625.
TEST(ChangePitchUnits, ConvertedWithoutTempos) {
    CalculatorValues values;
    values.m_fPitchCents = 701.955f;
    values.m_strPitchSplit = "+7 st +1.96 ct";
    values.m_bCentBase = 1;
    ChangePitchUnits(values, 0);
    EXPECT_TRUE(SameFloat(values.m_fPitchCents, 599.0015869140625f));
    EXPECT_EQ(values.m_strPitchSplit, "+7 st +1.67 cb");
    // The same mode again changes nothing.
    ChangePitchUnits(values, 1);
    EXPECT_TRUE(SameFloat(values.m_fPitchCents, 599.0015869140625f));
    // An empty split (a cleared window) stays empty.
    CalculatorValues cleared;
    cleared.m_bCentBase = 1;
    ChangePitchUnits(cleared, 0);
    EXPECT_EQ(cleared.m_fPitchCents, 0.0f);
    EXPECT_EQ(cleared.m_strPitchSplit, "");
}

// The note beside the tempo of a sample while a pitch modification is set.
TEST(PitchModificationText, NamesWhatIsSet) {
    EXPECT_EQ(PitchModificationText(0, 0, 0), "");
    EXPECT_EQ(PitchModificationText(12, 0, 0), "+12 st");
    EXPECT_EQ(PitchModificationText(-12, 0, 1), "-12 st");
    EXPECT_EQ(PitchModificationText(0, 50, 0), "+50 ct");
    EXPECT_EQ(PitchModificationText(-1, 30, 0), "-1 st +30 ct");
    EXPECT_EQ(PitchModificationText(1, -10, 1), "+1 st -10 cb");
    EXPECT_EQ(PitchModificationText(-2147483647 - 1, 0, 0), "-2147483648 st");
}

} // namespace
} // namespace tq
