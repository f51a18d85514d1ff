// The calculator record's values at construction and on opening. Clear, which reads the field
// table, is tested with it (tests/res/CalcFieldsTest.cpp).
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

// A row per field: its value after construction and after ApplyOpeningValues; nullopt means the
// opening leaves the field as it was.
template <class T> struct FieldRow {
    const char* name;
    // Gives a reference into the record passed in, so the same row can write a field and read it
    // back. The reference is valid only as long as that record.
    T& (*field)(CalculatorValues&);
    T constructed;
    // The tests take this with value_or, falling back to whatever the field held before the
    // opening. An opening value of 0 is therefore not the same as nullopt.
    std::optional<T> opened;
};

// The parentheses around v.expr matter: with decltype(auto) they make the return type a reference
// to the field. Without them a plain member would be returned by value, and the lambda would no
// longer convert to the T& function pointer of FieldRow.
#define TQ_FIELD(expr) [](CalculatorValues& v) -> decltype(auto) { return (v.expr); }

using FloatRow = FieldRow<float>;
using IntRow = FieldRow<std::int32_t>;
using StringRow = FieldRow<std::string>;

// The opening writes just two of these: PitchComp, set back to 0, and Bars, set to 1. The ten
// delays are one array in the record but have a row each, so every element is checked.
const FloatRow kFloatRows[] = {
    {"PitchComp", TQ_FIELD(m_fPitchComp), 0.0f, 0.0f},
    {"PitchSourceBpm", TQ_FIELD(m_fPitchSourceBpm), 0.0f, std::nullopt},
    {"PitchTargetBpm", TQ_FIELD(m_fPitchTargetBpm), 0.0f, std::nullopt},
    {"PitchCents", TQ_FIELD(m_fPitchCents), 0.0f, std::nullopt},
    {"BarSeconds", TQ_FIELD(m_fBarSeconds), 0.0f, std::nullopt},
    {"BarBpm", TQ_FIELD(m_fBarBpm), 0.0f, std::nullopt},
    {"BarLength", TQ_FIELD(m_fBarLength), 0.0f, std::nullopt},
    {"BarLengthBpm", TQ_FIELD(m_fBarLengthBpm), 0.0f, std::nullopt},
    {"StretchSourceBpm", TQ_FIELD(m_fStretchSourceBpm), 0.0f, std::nullopt},
    {"StretchTargetBpm", TQ_FIELD(m_fStretchTargetBpm), 0.0f, std::nullopt},
    {"StretchPercent", TQ_FIELD(m_fStretchPercent), 0.0f, std::nullopt},
    {"DelayBpm", TQ_FIELD(m_fDelayBpm), 0.0f, std::nullopt},
    {"Delay4th", TQ_FIELD(m_fDelay[0]), 0.0f, std::nullopt},
    {"Delay4t", TQ_FIELD(m_fDelay[1]), 0.0f, std::nullopt},
    {"Delay8th", TQ_FIELD(m_fDelay[2]), 0.0f, std::nullopt},
    {"Delay8t", TQ_FIELD(m_fDelay[3]), 0.0f, std::nullopt},
    {"Delay16th", TQ_FIELD(m_fDelay[4]), 0.0f, std::nullopt},
    {"Delay16t", TQ_FIELD(m_fDelay[5]), 0.0f, std::nullopt},
    {"Delay32th", TQ_FIELD(m_fDelay[6]), 0.0f, std::nullopt},
    {"Delay32t", TQ_FIELD(m_fDelay[7]), 0.0f, std::nullopt},
    {"Delay64th", TQ_FIELD(m_fDelay[8]), 0.0f, std::nullopt},
    {"Delay64t", TQ_FIELD(m_fDelay[9]), 0.0f, std::nullopt},
    {"WavSeconds", TQ_FIELD(m_fWavSeconds), 0.0f, std::nullopt},
    {"WavSize", TQ_FIELD(m_fWavSize), 0.0f, std::nullopt},
    {"LfoBpm", TQ_FIELD(m_fLfoBpm), 0.0f, std::nullopt},
    {"LfoHz", TQ_FIELD(m_fLfoHz), 0.0f, std::nullopt},
    {"SampleBytes", TQ_FIELD(m_fSampleBytes), 0.0f, std::nullopt},
    {"Bars", TQ_FIELD(m_fBars), 0.0f, 1.0f},
    {"SampleBpm", TQ_FIELD(m_fSampleBpm), 0.0f, std::nullopt},
    {"LfoRate", TQ_FIELD(m_fLfoRate), 0.0f, std::nullopt},
};

// -1 means that nothing is selected in a list; the opening picks entries 0 and 1, which are 16
// bits and 44100 Hz. CentBase is a flag and keeps its setting. Its row compiles only while BOOL is
// the same type as std::int32_t, because the accessor must return exactly that reference.
const IntRow kIntRows[] = {
    {"WavBits", TQ_FIELD(m_nWavBits), -1, 0},
    {"WavRate", TQ_FIELD(m_nWavRate), -1, 1},
    {"SampleBits", TQ_FIELD(m_nSampleBits), -1, 0},
    {"SampleRate", TQ_FIELD(m_nSampleRate), -1, 1},
    {"CentBase", TQ_FIELD(m_bCentBase), 0, std::nullopt},
};

const StringRow kStringRows[] = {
    {"BarSig", TQ_FIELD(m_strBarSig), "", "4/4"},
    {"BarLengthSig", TQ_FIELD(m_strBarLengthSig), "", "4/4"},
    {"WavChannels", TQ_FIELD(m_strWavChannels), "", "Stereo"},
    {"SampleChannels", TQ_FIELD(m_strSampleChannels), "", "Mono"},
};

#undef TQ_FIELD

// Every field of the record holding a value that no operation sets, so a reset and a kept value
// can be told apart.
CalculatorValues DirtyValues() {
    CalculatorValues values;
    // Counts up so that each float field gets its own value, 10.5 for PitchComp to 39.5 for
    // LfoRate; a field overwritten with a neighbour's value then shows. All are exact in a float.
    // Only fields with a row are filled, so a new field needs one.
    float nextFloat = 10.5f;
    for (const FloatRow& row : kFloatRows) {
        row.field(values) = nextFloat;
        nextFloat += 1.0f;
    }
    // Starts above the choices the opening makes, so the five fields hold 7 to 11 and none of them
    // matches 0, 1 or -1.
    std::int32_t nextInt = 7;
    for (const IntRow& row : kIntRows) {
        row.field(values) = nextInt++;
    }
    for (const StringRow& row : kStringRows) {
        row.field(values) = "dirty";
    }
    return values;
}

// What the field holds in any record from DirtyValues, which fills the fields the same way on
// every call. It returns a copy, since the accessor's reference points into the local record.
template <class T> T DirtyValueOf(const FieldRow<T>& row) {
    CalculatorValues dirty = DirtyValues();
    return row.field(dirty);
}

template <class T>::testing::AssertionResult Same(const T& actual, const T& expected) {
    // Floats go to SameFloat and the other types to ==. The choice is made at compile time, so
    // SameFloat is never asked to take a string.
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
    // For most rows this asks that the opening leave the constructed value alone: LfoBpm stays 0,
    // while Bars goes from 0 to 1.
    EXPECT_TRUE(Same(row.field(values), row.opened.value_or(row.constructed)));
}

// Needed beside the check from construction, where PitchComp is 0 before and after and a missing
// reset would go unseen. Here it must go from 10.5 to 0, Bars from 37.5 to 1, and a field without
// an opening value must keep its dirty one.
template <class T> void CheckOpenedFromDirty(const FieldRow<T>& row) {
    CalculatorValues values = DirtyValues();
    values.ApplyOpeningValues();
    EXPECT_TRUE(Same(row.field(values), row.opened.value_or(DirtyValueOf(row))));
}

// A parameterized suite has one parameter type, so each field type has its own fixture. The three
// tests repeated for each of them only pass their row on to the shared templates.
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
TEST_P(IntField, Constructed) {
    CheckConstructed(GetParam());
}
TEST_P(IntField, OpenedFromConstruction) {
    CheckOpenedFromConstruction(GetParam());
}
TEST_P(IntField, OpenedOverOtherValues) {
    CheckOpenedFromDirty(GetParam());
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

// The tables are read whole, so a row added to one of them gets all three tests without further
// changes. Row names become test names and must stay unique within their table.
INSTANTIATE_TEST_SUITE_P(CalculatorValues, FloatField, ::testing::ValuesIn(kFloatRows), RowName{});
INSTANTIATE_TEST_SUITE_P(CalculatorValues, IntField, ::testing::ValuesIn(kIntRows), RowName{});
INSTANTIATE_TEST_SUITE_P(CalculatorValues, StringField, ::testing::ValuesIn(kStringRows),
                         RowName{});

} // namespace
} // namespace tq
