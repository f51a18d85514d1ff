// The calculator's field table: Clear, which reads it, row by row, with the side records; and the
// table's own rules that the exchange, the settings file and tq-calc rely on.
#include "res/CalcFields.h"

#include "core/Calculate.h"
#include "core/ChoiceLists.h"
#include "support/FloatBits.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace tq {
namespace {

using test::SameFloat;

// What Clear shows in each field, worked out from the window's opening: every number and result
// 0 (no text for the semitone split), the lists at their first choices ("4/4"; "16", index 0;
// "44100", index 1; "Stereo" for the Wav file, "Mono" for the sample), one bar. The cent-base
// mode is not reset.
const std::map<std::string, float> kClearedNumbers = {{"Bars", 1.0f}};
const std::map<std::string, std::string> kClearedTexts = {{"BarSig", "4/4"},
                                                          {"BarLengthSig", "4/4"},
                                                          {"WavChannels", "Stereo"},
                                                          {"SampleChannels", "Mono"}};
const std::map<std::string, std::int32_t> kClearedWholes = {
    {"WavBits", 0}, {"WavRate", 1}, {"SampleBits", 0}, {"SampleRate", 1}};
const std::set<std::string> kKeptByClear = {"CentBase"};

struct FieldRow {
    const CalcField* field;
    std::string name;
};

std::vector<FieldRow> AllFields() {
    std::vector<FieldRow> rows;
    for (const CalcField& field : kCalcFields) {
        rows.push_back({&field, std::string(field.name)});
    }
    return rows;
}

// Every field of the record holding a value no operation sets: 10.5, 11.5... for the numbers,
// 7, 8... for indices and states, "dirty" for texts.
CalculatorValues DirtyValues() {
    CalculatorValues values;
    float nextNumber = 10.5f;
    std::int32_t nextWhole = 7;
    for (const CalcField& field : kCalcFields) {
        if (float* number = NumberOf(field, values)) {
            *number = nextNumber;
            nextNumber += 1.0f;
        } else if (std::string* text = TextOf(field, values)) {
            *text = "dirty";
        } else if (std::int32_t* whole = WholeOf(field, values)) {
            *whole = nextWhole++;
        }
    }
    values.m_fPitchComp = 1200.0f;
    return values;
}

class ClearField : public ::testing::TestWithParam<FieldRow> {};

TEST_P(ClearField, GoesBackToItsOpeningValue) {
    const CalcField& field = *GetParam().field;
    const std::string name(field.name);
    const CalculatorValues dirty = DirtyValues();
    CalculatorValues values = dirty;
    PitchCompensation pitch;
    SamplePositions positions;
    ClearCalculator(values, pitch, positions);
    const bool kept = kKeptByClear.count(name) != 0;
    if (const float* number = NumberOf(field, values)) {
        const auto cleared = kClearedNumbers.find(name);
        EXPECT_TRUE(SameFloat(*number, kept                               ? *NumberOf(field, dirty)
                                       : cleared != kClearedNumbers.end() ? cleared->second
                                                                          : 0.0f));
    } else if (const std::string* text = TextOf(field, values)) {
        const auto cleared = kClearedTexts.find(name);
        EXPECT_EQ(*text, kept                             ? *TextOf(field, dirty)
                         : cleared != kClearedTexts.end() ? cleared->second
                                                          : std::string());
    } else if (const std::int32_t* whole = WholeOf(field, values)) {
        const auto cleared = kClearedWholes.find(name);
        if (kept) {
            EXPECT_EQ(*whole, *WholeOf(field, dirty));
        } else {
            ASSERT_NE(cleared, kClearedWholes.end()) << "no opening choice known for " << name;
            EXPECT_EQ(*whole, cleared->second);
        }
    } else {
        FAIL() << name << " has no member";
    }
}

INSTANTIATE_TEST_SUITE_P(CalcFields, ClearField, ::testing::ValuesIn(AllFields()), test::RowName());

TEST(ClearCalculator, KeepsTheCompensation) {
    CalculatorValues values = DirtyValues();
    PitchCompensation pitch;
    SamplePositions positions;
    ClearCalculator(values, pitch, positions);
    EXPECT_TRUE(SameFloat(values.m_fPitchComp, 1200.0f));
}

TEST(ClearCalculator, ResetsSidePitchNumbersAndKeepsTheNote) {
    CalculatorValues values;
    PitchCompensation pitch{"C3", 37, -5};
    SamplePositions positions;
    ClearCalculator(values, pitch, positions);
    EXPECT_EQ(pitch.m_strUnitNote, "C3");
    EXPECT_EQ(pitch.m_nCents, 0);
    EXPECT_EQ(pitch.m_nSemitones, 0);
}

TEST(ClearCalculator, ResetsPositionsAndKeepsLabelsFlagAndFactor) {
    CalculatorValues values;
    PitchCompensation pitch;
    SamplePositions positions{123.5f, 456.25f, 1, "Start in samples", "End in samples", 4};
    ClearCalculator(values, pitch, positions);
    EXPECT_TRUE(SameFloat(positions.m_fStart, 0.0f));
    EXPECT_TRUE(SameFloat(positions.m_fEnd, 0.0f));
    EXPECT_EQ(positions.m_bUseSamples, 1);
    EXPECT_EQ(positions.m_strStartLabel, "Start in samples");
    EXPECT_EQ(positions.m_strEndLabel, "End in samples");
    EXPECT_EQ(positions.m_nFactor, 4);
}

TEST(ClearCalculator, DottedDelaysAndTheSplitWithTheOtherResults) {
    CalculatorValues values;
    PitchCompensation pitch;
    SamplePositions positions;
    values.m_fDottedDelay.fill(7.0f);
    values.m_strPitchSplit = "+1 st +0.00 ct";
    ClearCalculator(values, pitch, positions);
    for (const float dotted : values.m_fDottedDelay) {
        EXPECT_EQ(dotted, 0.0f);
    }
    EXPECT_EQ(values.m_strPitchSplit, "");
}

// After Clear the compensation keeps its value while the pitch record is back to 0, so the next
// pass recomputes it as 0 and the tempo is not compensated: 44100 bytes of 8-bit mono at 11025 Hz
// over one bar, 60 / (44100 / 11025 * 0.25) = 60 bpm.
TEST(ClearCalculator, ThenCalculateDropsTheCompensation) {
    CalculatorValues values;
    values.ApplyOpeningValues();
    PitchCompensation pitch{"", 0, 12};
    SamplePositions positions;
    values.m_fPitchComp = 1200.0f;
    ClearCalculator(values, pitch, positions);
    EXPECT_TRUE(SameFloat(values.m_fPitchComp, 1200.0f));

    values.m_fSampleBytes = 44100.0f;
    values.m_nSampleBits = 1; // "8"
    values.m_nSampleRate = 4; // "11025"
    Calculate(values, pitch);
    EXPECT_TRUE(SameFloat(values.m_fSampleBpm, 60.0f));
    EXPECT_TRUE(SameFloat(values.m_fPitchComp, 0.0f));
}

// The settings file keys fields by name, tq-calc by key within a calculator: two rows sharing one
// would read or write each other's value.
TEST(CalcFieldTable, NamesKeysAndMembersAreEachOnce) {
    std::set<std::string> names;
    std::set<std::pair<Calculator, std::string>> keys;
    std::set<const void*> members;
    CalculatorValues values;
    for (const CalcField& field : kCalcFields) {
        EXPECT_TRUE(names.insert(std::string(field.name)).second) << field.name;
        EXPECT_TRUE(keys.insert({field.calculator, std::string(field.key)}).second) << field.key;
        const void* member =
            NumberOf(field, values) != nullptr ? static_cast<const void*>(NumberOf(field, values))
            : TextOf(field, values) != nullptr ? static_cast<const void*>(TextOf(field, values))
                                               : static_cast<const void*>(WholeOf(field, values));
        EXPECT_NE(member, nullptr) << field.name;
        EXPECT_TRUE(members.insert(member).second) << field.name << " shares its member";
    }
}

// A result is computed from the inputs: remembering it would show a figure the inputs do not give.
// The member's type is the one its kind exchanges.
TEST(CalcFieldTable, KindsFitTheirMembersAndResultsAreNotRemembered) {
    CalculatorValues values;
    for (const CalcField& field : kCalcFields) {
        switch (field.kind) {
        case FieldKind::Number:
            EXPECT_NE(NumberOf(field, values), nullptr) << field.name;
            break;
        case FieldKind::Text:
        case FieldKind::ListText:
            EXPECT_NE(TextOf(field, values), nullptr) << field.name;
            break;
        case FieldKind::ListIndex:
        case FieldKind::Check:
            EXPECT_NE(WholeOf(field, values), nullptr) << field.name;
            break;
        }
        if (field.role == FieldRole::Result) {
            EXPECT_FALSE(field.remembered) << field.name;
        }
        if (field.kind == FieldKind::ListText || field.kind == FieldKind::ListIndex) {
            EXPECT_FALSE(ListItemsOf(field.control).empty()) << field.name;
        }
    }
}

// The inputs in the order a person tabs through them, as the settings file and tq-calc's JSON
// list them: Bytes -> Bpm's length, bits, channels and rate come before its bars there, while the
// exchange reads the bars second.
TEST(CalcFieldTable, TabOrderFollowsTheTemplate) {
    std::vector<std::string> sampleInputs;
    for (const CalcField* field : FieldsInTabOrder()) {
        if (field->calculator == Calculator::SampleTempo && field->role == FieldRole::Input) {
            sampleInputs.emplace_back(field->name);
        }
    }
    EXPECT_EQ(sampleInputs, (std::vector<std::string>{"SampleBytes", "SampleBits", "SampleChannels",
                                                      "SampleRate", "Bars"}));
    EXPECT_EQ(FieldsInTabOrder().size(), kCalcFields.size());
}

TEST(CalcFieldTable, ListItemsAreTheTemplatesLists) {
    EXPECT_EQ(ListItemsOf(IDC_CALC_SAMPLE_RATE).size(), kSampleRateItems.size());
    EXPECT_EQ(ListItemsOf(IDC_CALC_BAR_SIG).front(), "4/4");
    EXPECT_TRUE(ListItemsOf(IDC_CALC_SAMPLE_BYTES).empty());
}

} // namespace
} // namespace tq
