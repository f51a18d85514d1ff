// The calculator window's fields, one row each: its name, its control, its member of the record,
// its kind, whether it is an input or a result, whether it is remembered and whether Clear resets
// it, its calculator, and its key, label and unit in tq-calc. The window's exchange
// (CCalcDlg::DoDataExchange), its remembered values (ui/dialogs/CalcRememberedValues.cpp), Clear
// (ClearCalculator) and tq-calc's calculators (cli/Calculators.cpp) all read this table, so a new
// field is a row here and its formula in Calculate, no more.
//
// It lives in res/ because a row ties a control of template 102 (res/CalcTemplate.h) to a member
// of the record (core/CalculatorValues.h): res/ already stands on core/ and includes no Qt, so
// the window and tq-calc both reach it without cli/ including ui/, and core/ learns no control
// numbers. The template checks at compile time that every row is one of its controls, of the
// kind the row's exchange expects, and that every edit field and list it has is a row.
//
// "Not calculated": a calculation pass leaves a result alone when its calculator's inputs give
// none. The window then keeps what the field showed; tq-calc marks its results beforehand
// (cli/Calculators.cpp) and reads a result that still holds the mark as no result.
#pragma once

#include "core/CalculatorValues.h"
#include "core/PitchCompensation.h"
#include "core/SamplePositions.h"
#include "res/CalcTemplate.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// The window's eight calculators, as tq-calc names them: pitch, stretch, bar, bar-tempo, delay,
// wav-size, lfo, sample-tempo.
enum class Calculator { Pitch, Stretch, Bar, BarTempo, Delay, WavSize, Lfo, SampleTempo };

// How a field's control and its member exchange their value.
enum class FieldKind {
    Number,    // edit field <-> float, in the number text
    Text,      // edit field <-> text as it stands (the pitch as semitones and cents)
    ListText,  // drop-down list <-> the text of its item
    ListIndex, // drop-down list <-> the index of its item, -1 for none
    Check,     // check box <-> 0, 1, 2
};

enum class FieldRole { Input, Result };

// The element of a member array a field shows: m_fDelay[I], m_fDottedDelay[I].
template <std::size_t I> float& DelayAt(CalculatorValues& values) {
    return values.m_fDelay[I];
}
template <std::size_t I> float& DottedDelayAt(CalculatorValues& values) {
    return values.m_fDottedDelay[I];
}

// Where a field's value lives in the record: a member, or an element of a member array.
struct FieldMember {
    float CalculatorValues::*number = nullptr;
    float& (*element)(CalculatorValues&) = nullptr;
    std::string CalculatorValues::*text = nullptr;
    std::int32_t CalculatorValues::*whole = nullptr; // a list index or a check box's state

    constexpr FieldMember(float CalculatorValues::*member) : number(member) {}       // NOLINT
    constexpr FieldMember(float& (*at)(CalculatorValues&)) : element(at) {}          // NOLINT
    constexpr FieldMember(std::string CalculatorValues::*member) : text(member) {}   // NOLINT
    constexpr FieldMember(std::int32_t CalculatorValues::*member) : whole(member) {} // NOLINT
};

// The unit of the pitch figures: cents, or cent-base units in cent-base mode.
inline constexpr std::string_view kPitchUnit = "cents";

struct CalcField {
    std::string_view name; // also the field's key in the settings file, when it is remembered
    int control;           // IDC_CALC_...
    FieldMember member;
    FieldKind kind;
    FieldRole role;
    bool remembered; // kept from one run to the next ("Remember values")
    bool cleared;    // Clear puts its opening value back
    Calculator calculator;
    std::string_view key;   // tq-calc: the JSON member
    std::string_view label; // tq-calc: the text line's label
    std::string_view unit;  // tq-calc: the figure's unit in its text line and JSON; none for texts
    float min = 0.0f;       // a range the value must keep, min < max: checked after it is read
    float max = 0.0f;

    constexpr bool HasRange() const { return min < max; }
    constexpr CalcField Within(float lowest, float highest) const {
        CalcField field = *this;
        field.min = lowest;
        field.max = highest;
        return field;
    }
};

// An input: remembered between runs, back to its opening value on Clear.
constexpr CalcField In(std::string_view name, int control, FieldMember member, FieldKind kind,
                       Calculator calculator, std::string_view key, std::string_view label,
                       std::string_view unit = {}) {
    return {name,       control, member, kind, FieldRole::Input, true, true,
            calculator, key,     label,  unit};
}
// A result: computed from the inputs, so never remembered; back to its opening value on Clear.
constexpr CalcField Out(std::string_view name, int control, FieldMember member, FieldKind kind,
                        Calculator calculator, std::string_view key, std::string_view label,
                        std::string_view unit = {}) {
    return {name,       control, member, kind, FieldRole::Result, false, true,
            calculator, key,     label,  unit};
}
// The window's mode: an input that the settings file keeps under a key of its own and that Clear
// leaves as it is.
constexpr CalcField Mode(std::string_view name, int control, FieldMember member, FieldKind kind,
                         Calculator calculator, std::string_view key, std::string_view label) {
    return {name,       control, member, kind, FieldRole::Input, false, false,
            calculator, key,     label,  {}};
}

namespace calc_field_rows {

using enum FieldKind;
using enum Calculator;
using V = CalculatorValues;

// In exchange order: a save reads the fields in this order and stops at the first it cannot read,
// so the order decides which fields a failed save has already stored. tq-calc writes a
// calculator's results in this order too.
inline constexpr CalcField kRows[] = {
    In("PitchSourceBpm", IDC_CALC_PITCH_SOURCE_BPM, &V::m_fPitchSourceBpm, Number, Pitch, "source",
       "Source", "bpm"),
    In("PitchTargetBpm", IDC_CALC_PITCH_TARGET_BPM, &V::m_fPitchTargetBpm, Number, Pitch, "target",
       "Target", "bpm"),
    Out("PitchCents", IDC_CALC_PITCH_CENTS, &V::m_fPitchCents, Number, Pitch, "pitch_change",
        "Pitch change", kPitchUnit),
    Out("PitchSplit", IDC_CALC_PITCH_SPLIT, &V::m_strPitchSplit, Text, Pitch, "split",
        "Semitones + cents"),
    In("BarSig", IDC_CALC_BAR_SIG, &V::m_strBarSig, ListText, Bar, "signature", "Time signature"),
    Out("BarSeconds", IDC_CALC_BAR_SECONDS, &V::m_fBarSeconds, Number, Bar, "bar_length",
        "Length of 1 bar", "s"),
    In("BarBpm", IDC_CALC_BAR_BPM, &V::m_fBarBpm, Number, Bar, "bpm", "Tempo", "bpm"),
    In("BarLength", IDC_CALC_BAR_LENGTH, &V::m_fBarLength, Number, BarTempo, "seconds", "Length",
       "s"),
    Out("BarLengthBpm", IDC_CALC_BAR_LENGTH_BPM, &V::m_fBarLengthBpm, Number, BarTempo, "tempo",
        "Tempo of 1 bar", "bpm"),
    In("BarLengthSig", IDC_CALC_BAR_LENGTH_SIG, &V::m_strBarLengthSig, ListText, BarTempo,
       "signature", "Time signature"),
    In("StretchSourceBpm", IDC_CALC_STRETCH_SOURCE_BPM, &V::m_fStretchSourceBpm, Number, Stretch,
       "source", "Source", "bpm"),
    In("StretchTargetBpm", IDC_CALC_STRETCH_TARGET_BPM, &V::m_fStretchTargetBpm, Number, Stretch,
       "target", "Target", "bpm"),
    Out("StretchPercent", IDC_CALC_STRETCH_PERCENT, &V::m_fStretchPercent, Number, Stretch,
        "new_length", "New length", "%"),
    In("DelayBpm", IDC_CALC_DELAY_BPM, &V::m_fDelayBpm, Number, Delay, "bpm", "Tempo", "bpm"),
    // Each note value with its triplet and its dotted value.
    Out("Delay4th", IDC_CALC_DELAY_4TH, DelayAt<0>, Number, Delay, "4th", "4th", "ms"),
    Out("Delay4t", IDC_CALC_DELAY_4T, DelayAt<1>, Number, Delay, "4t", "4t", "ms"),
    Out("Delay4d", IDC_CALC_DELAY_4D, DottedDelayAt<0>, Number, Delay, "4d", "4d", "ms"),
    Out("Delay8th", IDC_CALC_DELAY_8TH, DelayAt<2>, Number, Delay, "8th", "8th", "ms"),
    Out("Delay8t", IDC_CALC_DELAY_8T, DelayAt<3>, Number, Delay, "8t", "8t", "ms"),
    Out("Delay8d", IDC_CALC_DELAY_8D, DottedDelayAt<1>, Number, Delay, "8d", "8d", "ms"),
    Out("Delay16th", IDC_CALC_DELAY_16TH, DelayAt<4>, Number, Delay, "16th", "16th", "ms"),
    Out("Delay16t", IDC_CALC_DELAY_16T, DelayAt<5>, Number, Delay, "16t", "16t", "ms"),
    Out("Delay16d", IDC_CALC_DELAY_16D, DottedDelayAt<2>, Number, Delay, "16d", "16d", "ms"),
    Out("Delay32nd", IDC_CALC_DELAY_32TH, DelayAt<6>, Number, Delay, "32nd", "32nd", "ms"),
    Out("Delay32t", IDC_CALC_DELAY_32T, DelayAt<7>, Number, Delay, "32t", "32t", "ms"),
    Out("Delay32d", IDC_CALC_DELAY_32D, DottedDelayAt<3>, Number, Delay, "32d", "32d", "ms"),
    Out("Delay64th", IDC_CALC_DELAY_64TH, DelayAt<8>, Number, Delay, "64th", "64th", "ms"),
    Out("Delay64t", IDC_CALC_DELAY_64T, DelayAt<9>, Number, Delay, "64t", "64t", "ms"),
    Out("Delay64d", IDC_CALC_DELAY_64D, DottedDelayAt<4>, Number, Delay, "64d", "64d", "ms"),
    In("WavSeconds", IDC_CALC_WAV_SECONDS, &V::m_fWavSeconds, Number, WavSize, "seconds", "Length",
       "s"),
    In("WavBits", IDC_CALC_WAV_BITS, &V::m_nWavBits, ListIndex, WavSize, "bits", "Bits", "bits"),
    In("WavChannels", IDC_CALC_WAV_CHANNELS, &V::m_strWavChannels, ListText, WavSize, "channels",
       "Channels"),
    In("WavRate", IDC_CALC_WAV_RATE, &V::m_nWavRate, ListIndex, WavSize, "rate", "Sample rate",
       "Hz"),
    Out("WavSize", IDC_CALC_WAV_SIZE, &V::m_fWavSize, Number, WavSize, "size", "Size", "bytes"),
    In("LfoBpm", IDC_CALC_LFO_BPM, &V::m_fLfoBpm, Number, Lfo, "bpm", "Tempo", "bpm"),
    Out("LfoHz", IDC_CALC_LFO_HZ, &V::m_fLfoHz, Number, Lfo, "frequency", "LFO frequency", "Hz"),
    In("SampleBytes", IDC_CALC_SAMPLE_BYTES, &V::m_fSampleBytes, Number, SampleTempo, "bytes",
       "Length", "bytes"),
    In("SampleBits", IDC_CALC_SAMPLE_BITS, &V::m_nSampleBits, ListIndex, SampleTempo, "bits",
       "Bits", "bits"),
    In("Bars", IDC_CALC_BARS, &V::m_fBars, Number, SampleTempo, "bars", "Bars", "bars")
        .Within(kMinBars, kMaxBars),
    In("SampleRate", IDC_CALC_SAMPLE_RATE, &V::m_nSampleRate, ListIndex, SampleTempo, "rate",
       "Sample rate", "Hz"),
    In("SampleChannels", IDC_CALC_SAMPLE_CHANNELS, &V::m_strSampleChannels, ListText, SampleTempo,
       "channels", "Channels"),
    Out("SampleBpm", IDC_CALC_SAMPLE_BPM, &V::m_fSampleBpm, Number, SampleTempo, "tempo", "Tempo",
        "bpm"),
    Mode("CentBase", IDC_CALC_CENT_BASE, &V::m_bCentBase, Check, Pitch, "cent_base_mode",
         "Cent base"),
    Out("LfoRate", IDC_CALC_LFO_RATE, &V::m_fLfoRate, Number, Lfo, "rate", "LFO rate", "a3k"),
};

} // namespace calc_field_rows

inline constexpr std::span<const CalcField> kCalcFields = calc_field_rows::kRows;

// A field's value in the record: the number of a Number field, the text of a Text or ListText
// field, the index or state of a ListIndex or Check field; nullptr for a field of another kind.
float* NumberOf(const CalcField& field, CalculatorValues& values);
const float* NumberOf(const CalcField& field, const CalculatorValues& values);
std::string* TextOf(const CalcField& field, CalculatorValues& values);
const std::string* TextOf(const CalcField& field, const CalculatorValues& values);
std::int32_t* WholeOf(const CalcField& field, CalculatorValues& values);
const std::int32_t* WholeOf(const CalcField& field, const CalculatorValues& values);

// The fields in the template's tab order: the order a person meets them in, which tq-calc's
// inputs and the settings file's remembered values follow.
const std::vector<const CalcField*>& FieldsInTabOrder();

// The items a list field's control receives when the window opens; empty for other controls.
std::span<const std::string_view> ListItemsOf(int control);

// The Clear command on the records: every field the table says Clear resets back to its opening
// value, the side records' pitch numbers and positions to 0. The compensation, the mode, the
// labels, the samples flag and the factor stay as they are.
void ClearCalculator(CalculatorValues& values, PitchCompensation& pitchCompensation,
                     SamplePositions& samplePositions);

// One calculator's fields that Clear resets back to their opening values: its results alone, or
// its inputs too. A sound file's load empties so what it cannot fill from the file.
void ClearFieldsOf(CalculatorValues& values, Calculator calculator, bool inputsToo);

} // namespace tq
