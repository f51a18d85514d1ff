#include "res/CalcTemplate.h"

#include "core/ChoiceLists.h"
#include "platform/DialogWindow.h" // IDOK, IDCANCEL
#include "res/CalcFields.h"
#include "res/ResourceIds.h"

namespace tq {

namespace {

using enum ControlKind;

// Style sets of the calculator's edit fields.
constexpr std::uint32_t kInput = cs::Border | cs::TabStop;
constexpr std::uint32_t kResult = cs::ReadOnly | cs::Border | cs::AutoScroll;
constexpr std::uint32_t kDelay = cs::ReadOnly; // the ten delay results: no border, no scrolling

// Template order is tab order: inputs first, then the buttons, then the labels and results,
// with the cent-base check box near the end, and last the results added for musicians' figures.
// The window grew for them: the delay calculator is wider by a column of dotted values, and the
// pitch calculator longer by the semitone split; what stands right of the one and below the other
// moved along, each calculator keeping its arrangement.
constexpr ControlTemplate kControls[] = {
    // id,   kind,          text,                      x,   y,   w,   h,  style
    {IDC_CALC_PITCH_SOURCE_BPM, Edit, "", 10, 25, 60, 12, kInput},
    {IDC_CALC_PITCH_TARGET_BPM, Edit, "", 10, 55, 60, 12, kInput},
    {IDC_CALC_BAR_BPM, Edit, "", 10, 156, 60, 12, kInput},
    {IDC_CALC_BAR_SIG, DropDownList, "", 10, 185, 60, 35, cs::TabStop},
    {IDC_CALC_STRETCH_SOURCE_BPM, Edit, "", 95, 25, 60, 12, kInput},
    {IDC_CALC_STRETCH_TARGET_BPM, Edit, "", 95, 55, 60, 12, kInput},
    {IDC_CALC_BAR_LENGTH, Edit, "", 95, 156, 60, 12, kInput},
    {IDC_CALC_BAR_LENGTH_SIG, DropDownList, "", 95, 185, 60, 35, cs::TabStop},
    {IDC_CALC_DELAY_BPM, Edit, "", 180, 25, 60, 12, kInput},
    {IDC_CALC_WAV_SECONDS, Edit, "", 335, 25, 60, 12, kInput},
    {IDC_CALC_WAV_BITS, DropDownList, "", 336, 50, 60, 50, cs::TabStop},
    {IDC_CALC_WAV_CHANNELS, DropDownList, "", 336, 75, 60, 35, cs::TabStop},
    {IDC_CALC_WAV_RATE, DropDownList, "", 336, 100, 60, 60, cs::TabStop},
    {IDC_CALC_LFO_BPM, Edit, "", 335, 170, 60, 12, kInput},
    {IDC_CALC_SAMPLE_BYTES, Edit, "", 430, 25, 60, 12, kInput},
    {IDC_CALC_SAMPLE_LENGTH, PushButton, "X", 495, 27, 10, 10,
     cs::TabStop}, // right after the length it sets
    {IDC_CALC_SAMPLE_BITS, DropDownList, "", 430, 50, 60, 45, cs::TabStop},
    {IDC_CALC_SAMPLE_CHANNELS, DropDownList, "", 431, 75, 60, 35, cs::TabStop},
    {IDC_CALC_SAMPLE_RATE, DropDownList, "", 431, 100, 60, 60, cs::TabStop},
    {IDC_CALC_BARS, Edit, "", 430, 126, 60, 12, kInput},
    {IDC_CALC_BARS_SPIN, UpDown, "Spin1", 492, 125, 11, 14, 0},
    // After the last input of its calculator: the result it corrects takes no tab stop.
    {IDC_CALC_PITCH_MOD, PushButton, "X", 495, 152, 10, 10, cs::TabStop},
    {IDC_CALC_CALC, DefPushButton, "Ca&lc", 465, 225, 50, 15, cs::TabStop},
    {IDC_CALC_CLEAR, PushButton, "&Clear", 465, 242, 50, 15, cs::TabStop},
    {IDCANCEL, PushButton, "E&xit", 465, 260, 50, 14, cs::TabStop},
    // Sample files and tapping from the button column, above Calc; the loaded sample's tempo
    // under its line.
    {IDC_CALC_OPEN, PushButton, "&Open...", 465, 188, 50, 15, cs::TabStop},
    {IDC_CALC_TAP, PushButton, "&Tap...", 465, 205, 50, 15, cs::TabStop},
    {IDC_CALC_DOUBLE, PushButton, "x2", 145, 263, 22, 13, cs::TabStop},
    {IDC_CALC_HALVE, PushButton, "/2", 171, 263, 22, 13, cs::TabStop},
    {IDC_CALC_EVERYWHERE, PushButton, "Use this tempo &everywhere", 197, 263, 110, 13, cs::TabStop},
    {0, GroupBox, "Pitch to new Bpm", 5, 5, 80, 125, 0},
    {0, Label, "Source Bpm", 10, 15, 51, 8, 0},
    {0, Label, "Target Bpm", 10, 45, 51, 8, 0},
    {IDC_CALC_PITCH_RESULT_LABEL, Label, "Result in Cents", 10, 70, 73, 8, 0},
    {IDC_CALC_PITCH_CENTS, Edit, "", 10, 80, 60, 12, kResult},
    {0, GroupBox, "Length of 1 bar in Sec", 5, 135, 80, 95, 0},
    {0, Label, "Bpm", 10, 145, 51, 8, 0},
    {0, Label, "Time Signature", 10, 175, 51, 8, 0},
    {0, Label, "Result in Sec", 10, 200, 51, 8, 0},
    {IDC_CALC_BAR_SECONDS, Edit, "", 10, 210, 60, 12, kResult},
    {0, GroupBox, "Bpm of 1 bar", 90, 135, 80, 95, 0},
    {0, Label, "Length in Sec", 95, 145, 51, 8, 0},
    {0, Label, "Time Signature", 95, 175, 51, 8, 0},
    {0, Label, "Result in Bpm", 95, 200, 51, 8, 0},
    {IDC_CALC_BAR_LENGTH_BPM, Edit, "", 95, 210, 60, 12, kResult},
    {0, GroupBox, "TimeStretch", 90, 5, 80, 125, 0},
    {0, Label, "Source Bpm", 95, 15, 51, 8, 0},
    {0, Label, "Target Bpm", 95, 45, 51, 8, 0},
    {0, Label, "Result in %", 95, 70, 51, 8, 0},
    {IDC_CALC_STRETCH_PERCENT, Edit, "", 95, 80, 60, 12, kResult},
    {0, GroupBox, "DDL Calculator", 175, 5, 150, 225, 0},
    {0, Label, "Bpm", 180, 15, 45, 8, 0},
    {IDC_CALC_DELAY_4TH, Edit, "", 210, 40, 30, 12, kDelay},
    {0, Label, "4th", 180, 41, 25, 8, 0},
    {0, Label, "4t", 180, 56, 25, 8, 0},
    {IDC_CALC_DELAY_4T, Edit, "", 210, 55, 30, 12, kDelay},
    {IDC_CALC_DELAY_8TH, Edit, "", 210, 70, 30, 12, kDelay},
    {IDC_CALC_DELAY_8T, Edit, "", 210, 85, 30, 12, kDelay},
    {IDC_CALC_DELAY_16TH, Edit, "", 210, 100, 30, 12, kDelay},
    {IDC_CALC_DELAY_16T, Edit, "", 210, 115, 30, 12, kDelay},
    {IDC_CALC_DELAY_32TH, Edit, "", 210, 130, 30, 12, kDelay},
    {IDC_CALC_DELAY_32T, Edit, "", 210, 145, 30, 12, kDelay},
    {0, Label, "8th", 180, 71, 25, 8, 0},
    {0, Label, "8t", 180, 86, 25, 8, 0},
    {0, Label, "16th", 180, 101, 25, 8, 0},
    {0, Label, "16t", 180, 116, 25, 8, 0},
    {0, Label, "32nd", 180, 131, 25, 8, 0},
    {0, Label, "32t", 180, 146, 25, 8, 0},
    {0, Label, "64th", 180, 161, 25, 8, 0},
    {0, Label, "64t", 180, 176, 25, 8, 0},
    {IDC_CALC_DELAY_64TH, Edit, "", 210, 160, 30, 12, kDelay},
    {IDC_CALC_DELAY_64T, Edit, "", 210, 175, 30, 12, kDelay},
    {IDC_CALC_WRITTEN_BY, Label, "Written by", 5, 235, 43, 8, cs::Centre | cs::Notify},
    {IDC_CALC_MAKER, Label, "Varnok", 5, 245, 43, 8, cs::Centre | cs::Notify},
    {0, GroupBox, "Size of a Wav file", 330, 5, 90, 140, 0},
    {0, Label, "Length of sample in Sec", 335, 15, 80, 8, 0},
    {0, Label, "Bits", 335, 40, 20, 8, 0},
    {0, Label, "Channels", 335, 65, 35, 8, 0},
    {0, Label, "Sample Rate", 335, 90, 45, 8, 0},
    {0, Label, "Result in bytes", 335, 115, 51, 8, 0},
    {IDC_CALC_WAV_SIZE, Edit, "", 335, 126, 60, 12, kResult},
    {0, Label, "Bpm", 335, 161, 25, 8, 0},
    {0, Label, "LFO Frequency", 335, 185, 60, 8, 0},
    {IDC_CALC_LFO_HZ, Edit, "", 335, 195, 60, 12, kResult},
    {0, GroupBox, "Match LFO Freq w. Bpm", 330, 150, 90, 90, 0},
    {0, Label, "Hz", 396, 198, 14, 8, 0},
    {0, Label, "Length of sample in bytes", 430, 15, 80, 8, 0},
    {0, Label, "Bits", 430, 40, 20, 8, 0},
    {0, Label, "Channels", 430, 65, 35, 8, 0},
    {0, Label, "Sample Rate", 430, 90, 45, 8, 0},
    {0, Label, "Result in Bpm", 430, 140, 51, 8, 0},
    {IDC_CALC_SAMPLE_BPM, Edit, "", 430, 151, 60, 12, kResult},
    {0, Label, "Number of bars", 430, 115, 65, 8, 0},
    {0, GroupBox, "Bytes -> Bpm", 425, 5, 90, 178, 0},
    {IDC_CALC_CENT_BASE, AutoCheckBox, "Cent base = -63,...,63", 55, 240, 85, 10, cs::TabStop},
    {IDC_CALC_LFO_RATE, Edit, "", 335, 220, 60, 12, kResult},
    {0, Label, "LFO Rate", 335, 210, 60, 8, 0},
    {0, Label, "a3k", 396, 223, 14, 8, 0},
    // Beside the pitch result, the same change as semitones and cents; each delay result with its
    // unit, and the dotted values in a column of their own beside the straight ones.
    {IDC_CALC_PITCH_SPLIT_LABEL, Label, "Semitones + cents", 10, 100, 73, 8, 0},
    {IDC_CALC_PITCH_SPLIT, Edit, "", 10, 110, 60, 12, kResult},
    {0, Label, "ms", 242, 41, 12, 8, 0},
    {0, Label, "ms", 242, 56, 12, 8, 0},
    {0, Label, "ms", 242, 71, 12, 8, 0},
    {0, Label, "ms", 242, 86, 12, 8, 0},
    {0, Label, "ms", 242, 101, 12, 8, 0},
    {0, Label, "ms", 242, 116, 12, 8, 0},
    {0, Label, "ms", 242, 131, 12, 8, 0},
    {0, Label, "ms", 242, 146, 12, 8, 0},
    {0, Label, "ms", 242, 161, 12, 8, 0},
    {0, Label, "ms", 242, 176, 12, 8, 0},
    {0, Label, "4d", 258, 41, 16, 8, 0},
    {IDC_CALC_DELAY_4D, Edit, "", 276, 40, 30, 12, kDelay},
    {0, Label, "ms", 308, 41, 12, 8, 0},
    {0, Label, "8d", 258, 71, 16, 8, 0},
    {IDC_CALC_DELAY_8D, Edit, "", 276, 70, 30, 12, kDelay},
    {0, Label, "ms", 308, 71, 12, 8, 0},
    {0, Label, "16d", 258, 101, 16, 8, 0},
    {IDC_CALC_DELAY_16D, Edit, "", 276, 100, 30, 12, kDelay},
    {0, Label, "ms", 308, 101, 12, 8, 0},
    {0, Label, "32d", 258, 131, 16, 8, 0},
    {IDC_CALC_DELAY_32D, Edit, "", 276, 130, 30, 12, kDelay},
    {0, Label, "ms", 308, 131, 12, 8, 0},
    {0, Label, "64d", 258, 161, 16, 8, 0},
    {IDC_CALC_DELAY_64D, Edit, "", 276, 160, 30, 12, kDelay},
    {0, Label, "ms", 308, 161, 12, 8, 0},
    // Under the tempo of a sample: the pitch modification it is corrected by, while one is set.
    {IDC_CALC_PITCH_MOD_NOTE, Label, "", 430, 166, 80, 8, 0},
    // Below the calculators, between the cent-base check box and the buttons.
    {IDC_CALC_SAMPLE_LINE, Label, "", 145, 252, 315, 8, 0},
    // Below everything, the window's width: the waveform, drawn by the window around no text.
    {IDC_CALC_WAVEFORM, Label, "", 5, 280, 512, 50, 0},
};

// Every control name of CalcTemplate.h is one control of this table, of the kind its code expects:
// the fields through the field table, the others here.
constexpr bool Named(int id, ControlKind kind) {
    return HasOneControl(kControls, id, kind);
}
static_assert(Named(IDC_CALC_CALC, DefPushButton) && Named(IDC_CALC_CLEAR, PushButton) &&
              Named(IDC_CALC_WRITTEN_BY, Label) && Named(IDC_CALC_MAKER, Label) &&
              Named(IDC_CALC_BARS_SPIN, UpDown) && Named(IDC_CALC_SAMPLE_LENGTH, PushButton) &&
              Named(IDC_CALC_PITCH_MOD, PushButton) && Named(IDC_CALC_PITCH_RESULT_LABEL, Label) &&
              Named(IDC_CALC_PITCH_SPLIT_LABEL, Label) && Named(IDC_CALC_PITCH_MOD_NOTE, Label) &&
              Named(IDC_CALC_SAMPLE_LINE, Label) && Named(IDC_CALC_OPEN, PushButton) &&
              Named(IDC_CALC_TAP, PushButton) && Named(IDC_CALC_DOUBLE, PushButton) &&
              Named(IDC_CALC_HALVE, PushButton) && Named(IDC_CALC_EVERYWHERE, PushButton) &&
              Named(IDC_CALC_WAVEFORM, Label));

constexpr ControlKind ControlKindOf(FieldKind kind) {
    switch (kind) {
    case FieldKind::Number:
    case FieldKind::Text:
        return Edit;
    case FieldKind::ListText:
    case FieldKind::ListIndex:
        return DropDownList;
    case FieldKind::Check:
        return AutoCheckBox;
    }
    return Label;
}

// Every row of the field table (CalcFields.h) is one control of this table, of the kind its
// exchange expects.
constexpr bool FieldsAreControls() {
    for (const CalcField& field : kCalcFields) {
        if (!Named(field.control, ControlKindOf(field.kind))) {
            return false;
        }
    }
    return true;
}
static_assert(FieldsAreControls(), "a field of CalcFields.h is no control of this kind here");

// Every edit field and list here is a row of the field table: none is left out of the exchange.
constexpr bool ControlsAreFields() {
    for (const ControlTemplate& control : kControls) {
        if (control.kind != Edit && control.kind != DropDownList) {
            continue;
        }
        bool found = false;
        for (const CalcField& field : kCalcFields) {
            found = found || field.control == control.id;
        }
        if (!found) {
            return false;
        }
    }
    return true;
}
static_assert(ControlsAreFields(), "an edit field or list here has no row in CalcFields.h");

// The lists are filled in this order and never sorted.
constexpr ListInit kLists[] = {
    {IDC_CALC_BAR_SIG, kTimeSignatureItems},   {IDC_CALC_BAR_LENGTH_SIG, kTimeSignatureItems},
    {IDC_CALC_WAV_BITS, kBitDepthItems},       {IDC_CALC_WAV_CHANNELS, kChannelItems},
    {IDC_CALC_WAV_RATE, kSampleRateItems},     {IDC_CALC_SAMPLE_BITS, kBitDepthItems},
    {IDC_CALC_SAMPLE_CHANNELS, kChannelItems}, {IDC_CALC_SAMPLE_RATE, kSampleRateItems},
};

} // namespace

constexpr DialogTemplate kCalcTemplate{
    .id = IDD_CALC,
    .x = 0,
    .y = 0,
    .w = 522,
    .h = 336,
    .style = ws::Popup | ws::Visible | ws::Caption | ws::SysMenu | ws::MinimizeBox |
             ws::ModalFrame | ws::ThreeD | ws::AppWindow,
    .caption = "Tempolar ( www.varnok.example )",
    .fontFace = "MS Sans Serif",
    .pointSize = 8,
    .controls = kControls,
    .lists = kLists,
};

constexpr std::array<ToolTipResource, 7> kCalcToolTips{{
    {IDC_CALC_PITCH_CENTS, "100 cents equals 1 semitone, Most samplers use cents as pitching unit"},
    {IDC_CALC_STRETCH_PERCENT, "100% is considered original length of sample."},
    {IDC_CALC_WRITTEN_BY, kMakerWebAddress},
    {IDC_CALC_MAKER, kMakerEMail},
    {IDC_CALC_CALC, "Just press enter"},
    {IDC_CALC_CENT_BASE, "Some samplers use different resolution when finetuning"},
    {IDC_CALC_LFO_RATE, "This is for A3000 users only"},
}};

// The two "X" buttons, by the dialog each opens.
constexpr std::array<AccessibleNameResource, 6> kCalcAccessibleNames{{
    {IDC_CALC_SAMPLE_LENGTH, "Open Sample length dialog"},
    {IDC_CALC_PITCH_MOD, "Open Pitch modification dialog"},
    {IDC_CALC_SAMPLE_LINE, "Loaded sample"},
    {IDC_CALC_DOUBLE, "Double tempo"},
    {IDC_CALC_HALVE, "Halve tempo"},
    {IDC_CALC_WAVEFORM, "Waveform"},
}};

} // namespace tq
