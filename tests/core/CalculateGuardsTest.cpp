// A calculator whose inputs are not set (0, -0 or NaN; an empty or unknown text) keeps its
// previous results bit for bit, and the other calculators still compute.
#include "core/Calculate.h"

#include "support/FloatBits.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace tq {
namespace {

using test::Bits;

// Names the groups of results that are kept or overwritten together. A new calculator needs an
// entry here, a case in Results, a place in kAllCalculators and set inputs in
// AllInputsSetWithStaleResults.
enum class Calculator { Pitch, Bar, BarTempo, Stretch, Delay, Wav, Lfo, Bytes };

// The bit patterns of one calculator's result fields.
std::vector<std::uint32_t> Results(const CalculatorValues& v, Calculator calculator) {
    // Patterns are compared rather than floats because == would call two identical NaNs different
    // and 0 and -0 equal, and "kept" here means that no bit changed.
    switch (calculator) {
    case Calculator::Pitch:
        return {Bits(v.m_fPitchCents)};
    case Calculator::Bar:
        return {Bits(v.m_fBarSeconds)};
    case Calculator::BarTempo:
        return {Bits(v.m_fBarLengthBpm)};
    case Calculator::Stretch:
        return {Bits(v.m_fStretchPercent)};
    case Calculator::Delay: {
        std::vector<std::uint32_t> bits;
        for (float delay : v.m_fDelay) {
            bits.push_back(Bits(delay));
        }
        return bits;
    }
    case Calculator::Wav:
        return {Bits(v.m_fWavSize)};
    case Calculator::Lfo:
        return {Bits(v.m_fLfoHz), Bits(v.m_fLfoRate)};
    case Calculator::Bytes:
        // m_fPitchComp is input and result at once: being set turns the compensation on, and the
        // pass then overwrites it with the total in cents or units. It is listed so that a skipped
        // pass must leave it alone too.
        return {Bits(v.m_fSampleBpm), Bits(v.m_fPitchComp)};
    }
    // Reached only for a value without a case. Such a calculator would have no results, and two
    // empty vectors compare equal, so its "kept" checks would pass without testing anything.
    return {};
}

constexpr Calculator kAllCalculators[] = {
    Calculator::Pitch, Calculator::Bar, Calculator::BarTempo, Calculator::Stretch,
    Calculator::Delay, Calculator::Wav, Calculator::Lfo,      Calculator::Bytes};

// Every calculator's inputs set, and every result holding a stale value no pass computes
// from these inputs.
CalculatorValues AllInputsSetWithStaleResults() {
    CalculatorValues v;
    // Supplies what the assignments below leave out: both signatures 4/4, the channel texts, the
    // bit depth and rate choices, and one bar. It has to come before them, because it also sets
    // m_fPitchComp back to 0.
    v.ApplyOpeningValues();
    v.m_fPitchSourceBpm = 120.0f;
    v.m_fPitchTargetBpm = 125.0f;
    v.m_fBarBpm = 120.0f;
    v.m_fBarLength = 2.0f;
    v.m_fStretchSourceBpm = 120.0f;
    v.m_fStretchTargetBpm = 125.0f;
    v.m_fDelayBpm = 120.0f;
    v.m_fWavSeconds = 1.0f;
    v.m_fLfoBpm = 120.0f;
    v.m_fSampleBytes = 44100.0f;
    // Any set value turns the compensation on. With the twelve semitones the tests pass in, the
    // total becomes 1200, so this field changes as well and needs no stale value.
    v.m_fPitchComp = 1.0f;

    // Differs from everything these inputs produce: pitch 70.67, bar 2, bar tempo 120, stretch 96,
    // delays from 500 down to 20.83, wave size 176400, LFO 2 and 24.734. The sample tempo is 960:
    // 44100 bytes at 88200 a second last half a second, which is 480 bpm, doubled by the octave.
    const float stale = 777.25f;
    for (float* result :
         {&v.m_fPitchCents, &v.m_fBarSeconds, &v.m_fBarLengthBpm, &v.m_fStretchPercent,
          &v.m_fWavSize, &v.m_fLfoHz, &v.m_fLfoRate, &v.m_fSampleBpm}) {
        *result = stale;
    }
    v.m_fDelay.fill(stale);
    return v;
}

// Guards the baseline passes: with every input set, every calculator overwrites its results.
TEST(CalculateGuards, BaselineComputesEveryCalculator) {
    const CalculatorValues before = AllInputsSetWithStaleResults();
    CalculatorValues after = before;
    // The members are text, cents and semitones in that order, so this is twelve semitones up and
    // not twelve cents.
    Calculate(after, PitchCompensation{"", 0, 12});
    for (Calculator calculator : kAllCalculators) {
        const std::vector<std::uint32_t> old = Results(before, calculator);
        const std::vector<std::uint32_t> now = Results(after, calculator);
        // Compared one by one, because two vectors already differ when a single element does, and
        // here each delay and both LFO results have to change.
        for (std::size_t i = 0; i < old.size(); ++i) {
            EXPECT_NE(old[i], now[i])
                << "calculator " << static_cast<int>(calculator) << " result " << i;
        }
    }
}

struct GuardRow {
    const char* name;
    Calculator calculator;
    // Writes the given value into one input. A plain function pointer is enough because the
    // lambdas in the table capture nothing.
    void (*unset)(CalculatorValues&, float notSet);
};

struct NotSetValue {
    const char* name;
    float value;
};

// One input per row, so a calculator with two tempos has two rows and each must stop it alone. The
// bar count of the bytes-to-tempo calculator has no row: 0 bars does not keep the old tempo but
// gives 0.
const GuardRow kGuardRows[] = {
    {"PitchSource", Calculator::Pitch,
     [](CalculatorValues& v, float x) { v.m_fPitchSourceBpm = x; }},
    {"PitchTarget", Calculator::Pitch,
     [](CalculatorValues& v, float x) { v.m_fPitchTargetBpm = x; }},
    {"BarBpm", Calculator::Bar, [](CalculatorValues& v, float x) { v.m_fBarBpm = x; }},
    {"BarLength", Calculator::BarTempo, [](CalculatorValues& v, float x) { v.m_fBarLength = x; }},
    {"StretchSource", Calculator::Stretch,
     [](CalculatorValues& v, float x) { v.m_fStretchSourceBpm = x; }},
    {"StretchTarget", Calculator::Stretch,
     [](CalculatorValues& v, float x) { v.m_fStretchTargetBpm = x; }},
    {"DelayBpm", Calculator::Delay, [](CalculatorValues& v, float x) { v.m_fDelayBpm = x; }},
    {"WavSeconds", Calculator::Wav, [](CalculatorValues& v, float x) { v.m_fWavSeconds = x; }},
    {"LfoBpm", Calculator::Lfo, [](CalculatorValues& v, float x) { v.m_fLfoBpm = x; }},
    {"SampleBytes", Calculator::Bytes, [](CalculatorValues& v, float x) { v.m_fSampleBytes = x; }},
};

const NotSetValue kNotSetValues[] = {
    {"Zero", 0.0f},
    {"NegativeZero", -0.0f},
    {"NaN", std::numeric_limits<float>::quiet_NaN()},
};

class FloatGuard : public ::testing::TestWithParam<std::tuple<GuardRow, NotSetValue>> {};

TEST_P(FloatGuard, KeepsPreviousResults) {
    const auto& [row, notSet] = GetParam();
    CalculatorValues values = AllInputsSetWithStaleResults();
    row.unset(values, notSet.value);
    // Copied after the input is cleared, so the calculation is the only step between the two
    // records.
    const CalculatorValues before = values;
    Calculate(values, PitchCompensation{"", 0, 12});
    // For SampleBytes this also requires m_fPitchComp to stay 1 rather than become 1200.
    EXPECT_EQ(Results(values, row.calculator), Results(before, row.calculator));
    // Shows that one missing input stops its own calculator and does not end the pass early for
    // the rest.
    for (Calculator other : kAllCalculators) {
        if (other != row.calculator) {
            EXPECT_NE(Results(values, other), Results(before, other))
                << "calculator " << static_cast<int>(other) << " should still compute";
        }
    }
}

// Each of the ten inputs is combined with each of the three values, which makes 30 tests.
INSTANTIATE_TEST_SUITE_P(CalculateGuards, FloatGuard,
                         ::testing::Combine(::testing::ValuesIn(kGuardRows),
                                            ::testing::ValuesIn(kNotSetValues)),
                         [](const auto& row) {
                             // The parameter is a pair, so the test name joins both parts, as in
                             // PitchSourceNegativeZero. Names have to be unique within the suite,
                             // and the input's name alone would occur three times.
                             return std::string(std::get<0>(row.param).name) +
                                    std::get<1>(row.param).name;
                         });

struct TextGuardRow {
    const char* name;
    Calculator calculator;
    void (*change)(CalculatorValues&);
};

class TextGuard : public ::testing::TestWithParam<TextGuardRow> {};

TEST_P(TextGuard, KeepsPreviousResults) {
    const TextGuardRow& row = GetParam();
    CalculatorValues values = AllInputsSetWithStaleResults();
    row.change(values);
    const CalculatorValues before = values;
    Calculate(values, PitchCompensation{"", 0, 12});
    EXPECT_EQ(Results(values, row.calculator), Results(before, row.calculator));
}

// Signatures must match a known text exactly: "4/4 " with a blank at its end is not trimmed and
// counts as unknown. For channels only the empty text is tested here, because another unknown text
// such as "stereo" does compute, as one channel.
INSTANTIATE_TEST_SUITE_P(
    CalculateGuards, TextGuard,
    ::testing::Values(TextGuardRow{"BarSigEmpty", Calculator::Bar,
                                   [](CalculatorValues& v) { v.m_strBarSig.clear(); }},
                      TextGuardRow{"BarSigUnknown", Calculator::Bar,
                                   [](CalculatorValues& v) { v.m_strBarSig = "3/5"; }},
                      TextGuardRow{"BarSigTrailingBlank", Calculator::Bar,
                                   [](CalculatorValues& v) { v.m_strBarSig = "4/4 "; }},
                      TextGuardRow{"BarLengthSigEmpty", Calculator::BarTempo,
                                   [](CalculatorValues& v) { v.m_strBarLengthSig.clear(); }},
                      TextGuardRow{"BarLengthSigUnknown", Calculator::BarTempo,
                                   [](CalculatorValues& v) { v.m_strBarLengthSig = "6/64"; }},
                      TextGuardRow{"WavChannelsEmpty", Calculator::Wav,
                                   [](CalculatorValues& v) { v.m_strWavChannels.clear(); }},
                      TextGuardRow{"SampleChannelsEmpty", Calculator::Bytes,
                                   [](CalculatorValues& v) { v.m_strSampleChannels.clear(); }}),
    test::RowName{});

// A stale pitch result stays on screen when the source tempo is 0.
TEST(CalculateGuards, SourceTempoZeroKeepsPreviousPitchResult) {
    CalculatorValues values;
    values.m_fPitchSourceBpm = 120.0f;
    values.m_fPitchTargetBpm = 125.0f;
    Calculate(values, PitchCompensation{});
    ASSERT_TRUE(test::SameFloat(values.m_fPitchCents, 70.672424f));
    values.m_fPitchSourceBpm = 0.0f;
    // The target changes too, so a pass that wrongly went on with the earlier source of 120 would
    // give 1200 and be noticed.
    values.m_fPitchTargetBpm = 240.0f;
    Calculate(values, PitchCompensation{});
    EXPECT_TRUE(test::SameFloat(values.m_fPitchCents, 70.672424f));
}

// Tempo 0 leaves both LFO results as they were.
TEST(CalculateGuards, LfoTempoZeroKeepsBothResults) {
    CalculatorValues values;
    values.m_fLfoBpm = 120.0f;
    Calculate(values, PitchCompensation{});
    // Were 0 put through the formulas, the results would be 0 Hz and a rate of 0.974 instead of
    // the values kept from 120 bpm.
    values.m_fLfoBpm = 0.0f;
    Calculate(values, PitchCompensation{});
    EXPECT_TRUE(test::SameFloat(values.m_fLfoHz, 2.0f));
    EXPECT_TRUE(test::SameFloat(values.m_fLfoRate, 24.734f));
}

} // namespace
} // namespace tq
