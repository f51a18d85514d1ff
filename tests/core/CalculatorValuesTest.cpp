// The calculator record's values at construction, on opening and after Clear, and the side
// records' resets by Clear.
#include "core/CalculatorValues.h"

#include "support/FloatBits.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tq {
namespace {

using test::RowName;
using test::SameFloat;

// A row per field: its value after construction, after ApplyOpeningValues and after Clear;
// nullopt means the operation leaves the field as it was.
template <class T> struct FieldRow {
    const char* name;
    T& (*field)(CalculatorValues&);
    T constructed;
    std::optional<T> opened;
    std::optional<T> cleared;
};

#define TQ_FIELD(expr) [](CalculatorValues& v) -> decltype(auto) { return (v.expr); }

using FloatRow = FieldRow<float>;
using IntRow = FieldRow<std::int32_t>;
using StringRow = FieldRow<std::string>;

const FloatRow kFloatRows[] = {
    {"PitchComp", TQ_FIELD(m_fPitchComp), 0.0f, 0.0f, std::nullopt},
    {"PitchSourceBpm", TQ_FIELD(m_fPitchSourceBpm), 0.0f, std::nullopt, 0.0f},
    {"PitchTargetBpm", TQ_FIELD(m_fPitchTargetBpm), 0.0f, std::nullopt, 0.0f},
    {"PitchCents", TQ_FIELD(m_fPitchCents), 0.0f, std::nullopt, 0.0f},
    {"BarSeconds", TQ_FIELD(m_fBarSeconds), 0.0f, std::nullopt, 0.0f},
    {"BarBpm", TQ_FIELD(m_fBarBpm), 0.0f, std::nullopt, 0.0f},
    {"BarLength", TQ_FIELD(m_fBarLength), 0.0f, std::nullopt, 0.0f},
    {"BarLengthBpm", TQ_FIELD(m_fBarLengthBpm), 0.0f, std::nullopt, 0.0f},
    {"StretchSourceBpm", TQ_FIELD(m_fStretchSourceBpm), 0.0f, std::nullopt, 0.0f},
    {"StretchTargetBpm", TQ_FIELD(m_fStretchTargetBpm), 0.0f, std::nullopt, 0.0f},
    {"StretchPercent", TQ_FIELD(m_fStretchPercent), 0.0f, std::nullopt, 0.0f},
    {"DelayBpm", TQ_FIELD(m_fDelayBpm), 0.0f, std::nullopt, 0.0f},
    {"Delay4th", TQ_FIELD(m_fDelay[0]), 0.0f, std::nullopt, 0.0f},
    {"Delay4t", TQ_FIELD(m_fDelay[1]), 0.0f, std::nullopt, 0.0f},
    {"Delay8th", TQ_FIELD(m_fDelay[2]), 0.0f, std::nullopt, 0.0f},
    {"Delay8t", TQ_FIELD(m_fDelay[3]), 0.0f, std::nullopt, 0.0f},
    {"Delay16th", TQ_FIELD(m_fDelay[4]), 0.0f, std::nullopt, 0.0f},
    {"Delay16t", TQ_FIELD(m_fDelay[5]), 0.0f, std::nullopt, 0.0f},
    {"Delay32th", TQ_FIELD(m_fDelay[6]), 0.0f, std::nullopt, 0.0f},
    {"Delay32t", TQ_FIELD(m_fDelay[7]), 0.0f, std::nullopt, 0.0f},
    {"Delay64th", TQ_FIELD(m_fDelay[8]), 0.0f, std::nullopt, 0.0f},
    {"Delay64t", TQ_FIELD(m_fDelay[9]), 0.0f, std::nullopt, 0.0f},
    {"WavSeconds", TQ_FIELD(m_fWavSeconds), 0.0f, std::nullopt, 0.0f},
    {"WavSize", TQ_FIELD(m_fWavSize), 0.0f, std::nullopt, 0.0f},
    {"LfoBpm", TQ_FIELD(m_fLfoBpm), 0.0f, std::nullopt, 0.0f},
    {"LfoHz", TQ_FIELD(m_fLfoHz), 0.0f, std::nullopt, 0.0f},
    {"SampleBytes", TQ_FIELD(m_fSampleBytes), 0.0f, std::nullopt, 0.0f},
    {"Bars", TQ_FIELD(m_fBars), 0.0f, 1.0f, 1.0f},
    {"SampleBpm", TQ_FIELD(m_fSampleBpm), 0.0f, std::nullopt, 0.0f},
    {"LfoRate", TQ_FIELD(m_fLfoRate), 0.0f, std::nullopt, 0.0f},
};

const IntRow kIntRows[] = {
    {"WavBits", TQ_FIELD(m_nWavBits), -1, 0, 0},
    {"WavRate", TQ_FIELD(m_nWavRate), -1, 1, 1},
    {"SampleBits", TQ_FIELD(m_nSampleBits), -1, 0, 0},
    {"SampleRate", TQ_FIELD(m_nSampleRate), -1, 1, 1},
    {"CentBase", TQ_FIELD(m_bCentBase), 0, std::nullopt, std::nullopt},
};

const StringRow kStringRows[] = {
    {"BarSig", TQ_FIELD(m_strBarSig), "", "4/4", "4/4"},
    {"BarLengthSig", TQ_FIELD(m_strBarLengthSig), "", "4/4", "4/4"},
    {"WavChannels", TQ_FIELD(m_strWavChannels), "", "Stereo", "Stereo"},
    {"SampleChannels", TQ_FIELD(m_strSampleChannels), "", "Mono", "Mono"},
};

#undef TQ_FIELD

// Every field of the record holding a value that no operation sets, so a reset and a kept value
// can be told apart.
CalculatorValues DirtyValues() {
    CalculatorValues values;
    float nextFloat = 10.5f;
    for (const FloatRow& row : kFloatRows) {
        row.field(values) = nextFloat;
        nextFloat += 1.0f;
    }
    std::int32_t nextInt = 7;
    for (const IntRow& row : kIntRows) {
        row.field(values) = nextInt++;
    }
    for (const StringRow& row : kStringRows) {
        row.field(values) = "dirty";
    }
    return values;
}

template <class T> T DirtyValueOf(const FieldRow<T>& row) {
    CalculatorValues dirty = DirtyValues();
    return row.field(dirty);
}

template <class T>::testing::AssertionResult Same(const T& actual, const T& expected) {
    if constexpr (std::is_same_v<T, float>) {
        return SameFloat(actual, expected);
    } else if (actual == expected) {
        return ::testing::AssertionSuccess();
    } else {
        return ::testing::AssertionFailure() << "got " << ::testing::PrintToString(actual)
                                             << ", expected " << ::testing::PrintToString(expected);
    }
}

template <class T> void CheckConstructed(const FieldRow<T>& row) {
    CalculatorValues values;
    EXPECT_TRUE(Same(row.field(values), row.constructed));
}

// The window applies the opening values to a freshly constructed record.
template <class T> void CheckOpenedFromConstruction(const FieldRow<T>& row) {
    CalculatorValues values;
    values.ApplyOpeningValues();
    EXPECT_TRUE(Same(row.field(values), row.opened.value_or(row.constructed)));
}

template <class T> void CheckOpenedFromDirty(const FieldRow<T>& row) {
    CalculatorValues values = DirtyValues();
    values.ApplyOpeningValues();
    EXPECT_TRUE(Same(row.field(values), row.opened.value_or(DirtyValueOf(row))));
}

template <class T> void CheckCleared(const FieldRow<T>& row) {
    CalculatorValues values = DirtyValues();
    PitchCompensation pitch;
    SamplePositions positions;
    values.Clear(pitch, positions);
    EXPECT_TRUE(Same(row.field(values), row.cleared.value_or(DirtyValueOf(row))));
}

class FloatField : public ::testing::TestWithParam<FloatRow> {};
class IntField : public ::testing::TestWithParam<IntRow> {};
class StringField : public ::testing::TestWithParam<StringRow> {};

TEST_P(FloatField, Constructed) {
    CheckConstructed(GetParam());
}
TEST_P(FloatField, OpenedFromConstruction) {
    CheckOpenedFromConstruction(GetParam());
}
TEST_P(FloatField, OpenedOverOtherValues) {
    CheckOpenedFromDirty(GetParam());
}
TEST_P(FloatField, Cleared) {
    CheckCleared(GetParam());
}
TEST_P(IntField, Constructed) {
    CheckConstructed(GetParam());
}
TEST_P(IntField, OpenedFromConstruction) {
    CheckOpenedFromConstruction(GetParam());
}
TEST_P(IntField, OpenedOverOtherValues) {
    CheckOpenedFromDirty(GetParam());
}
TEST_P(IntField, Cleared) {
    CheckCleared(GetParam());
}
TEST_P(StringField, Constructed) {
    CheckConstructed(GetParam());
}
TEST_P(StringField, OpenedFromConstruction) {
    CheckOpenedFromConstruction(GetParam());
}
TEST_P(StringField, OpenedOverOtherValues) {
    CheckOpenedFromDirty(GetParam());
}
TEST_P(StringField, Cleared) {
    CheckCleared(GetParam());
}

INSTANTIATE_TEST_SUITE_P(CalculatorValues, FloatField, ::testing::ValuesIn(kFloatRows), RowName{});
INSTANTIATE_TEST_SUITE_P(CalculatorValues, IntField, ::testing::ValuesIn(kIntRows), RowName{});
INSTANTIATE_TEST_SUITE_P(CalculatorValues, StringField, ::testing::ValuesIn(kStringRows),
                         RowName{});

TEST(CalculatorValues, ClearResetsSidePitchNumbersAndKeepsTheNote) {
    CalculatorValues values;
    PitchCompensation pitch{"C3", 37, -5};
    SamplePositions positions;
    values.Clear(pitch, positions);
    EXPECT_EQ(pitch.m_strUnitNote, "C3");
    EXPECT_EQ(pitch.m_nCents, 0);
    EXPECT_EQ(pitch.m_nSemitones, 0);
}

TEST(CalculatorValues, ClearResetsPositionsAndKeepsLabelsFlagAndFactor) {
    CalculatorValues values;
    PitchCompensation pitch;
    SamplePositions positions{123.5f, 456.25f, 1, "Start in samples", "End in samples", 4};
    values.Clear(pitch, positions);
    EXPECT_TRUE(SameFloat(positions.m_fStart, 0.0f));
    EXPECT_TRUE(SameFloat(positions.m_fEnd, 0.0f));
    EXPECT_EQ(positions.m_bUseSamples, 1);
    EXPECT_EQ(positions.m_strStartLabel, "Start in samples");
    EXPECT_EQ(positions.m_strEndLabel, "End in samples");
    EXPECT_EQ(positions.m_nFactor, 4);
}

TEST(SamplePositions, ConstructionValues) {
    const SamplePositions positions;
    EXPECT_TRUE(SameFloat(positions.m_fStart, 0.0f));
    EXPECT_TRUE(SameFloat(positions.m_fEnd, 0.0f));
    EXPECT_EQ(positions.m_bUseSamples, 0);
    EXPECT_EQ(positions.m_strStartLabel, "");
    EXPECT_EQ(positions.m_strEndLabel, "");
    EXPECT_EQ(positions.m_nFactor, 0);
}

} // namespace
} // namespace tq
