#include "res/CalcTemplate.h"

#include "core/ChoiceLists.h"
#include "res/ResourceIds.h"

namespace tq {

namespace {

using enum ControlKind;

// Style sets of the calculator's edit fields.
constexpr std::uint32_t kInput = cs::Border | cs::TabStop;
constexpr std::uint32_t kResult = cs::ReadOnly | cs::Border | cs::AutoScroll;
constexpr std::uint32_t kDelay = cs::ReadOnly; // the ten delay results: no border, no scrolling

// Template order is tab order: inputs first, then the buttons, then the labels and results,
// with the cent-base check box near the end.
constexpr ControlTemplate kControls[] = {
    // id,   kind,          text,                      x,   y,   w,   h,  style
    {1000, Edit, "", 10, 25, 60, 12, kInput},
    {1001, Edit, "", 10, 55, 60, 12, kInput},
    {1004, Edit, "", 10, 126, 60, 12, kInput},
    {1008, DropDownList, "", 10, 155, 60, 35, cs::TabStop},
    {1016, Edit, "", 95, 25, 60, 12, kInput},
    {1017, Edit, "", 95, 55, 60, 12, kInput},
    {1013, Edit, "", 95, 126, 60, 12, kInput},
    {1015, DropDownList, "", 95, 155, 60, 35, cs::TabStop},
    {1010, Edit, "", 180, 25, 60, 12, kInput},
    {1028, Edit, "", 255, 25, 60, 12, kInput},
    {1027, DropDownList, "", 256, 50, 60, 50, cs::TabStop},
    {1029, DropDownList, "", 256, 75, 60, 35, cs::TabStop},
    {1030, DropDownList, "", 256, 100, 60, 60, cs::TabStop},
    {1034, Edit, "", 255, 170, 60, 12, kInput},
    {1036, Edit, "", 350, 25, 60, 12, kInput},
    {1037, DropDownList, "", 350, 50, 60, 45, cs::TabStop},
    {1038, DropDownList, "", 351, 75, 60, 35, cs::TabStop},
    {1039, DropDownList, "", 351, 100, 60, 60, cs::TabStop},
    {1041, Edit, "", 350, 126, 60, 12, kInput},
    {1042, UpDown, "Spin1", 412, 125, 11, 14, 0},
    {1003, DefPushButton, "Ca&lc", 385, 195, 50, 15, cs::TabStop},
    {1009, PushButton, "&Clear", 385, 212, 50, 15, cs::TabStop},
    {2, PushButton, "E&xit", 385, 230, 50, 14, cs::TabStop},
    {0, GroupBox, "Pitch to new Bpm", 5, 5, 80, 95, 0},
    {0, Label, "Source Bpm", 10, 15, 51, 8, 0},
    {0, Label, "Target Bpm", 10, 45, 51, 8, 0},
    {0, Label, "Result in Cents", 10, 70, 51, 8, 0},
    {1002, Edit, "", 10, 80, 60, 12, kResult},
    {0, GroupBox, "Length of 1 bar in Sec", 5, 105, 80, 95, 0},
    {0, Label, "Bpm", 10, 115, 51, 8, 0},
    {0, Label, "Time Signature", 10, 145, 51, 8, 0},
    {0, Label, "Result in Sec", 10, 170, 51, 8, 0},
    {1006, Edit, "", 10, 180, 60, 12, kResult},
    {0, GroupBox, "Bpm of 1 bar", 90, 105, 80, 95, 0},
    {0, Label, "Length in Sec", 95, 115, 51, 8, 0},
    {0, Label, "Time Signature", 95, 145, 51, 8, 0},
    {0, Label, "Result in Bpm", 95, 170, 51, 8, 0},
    {1014, Edit, "", 95, 180, 60, 12, kResult},
    {0, GroupBox, "TimeStretch", 90, 5, 80, 95, 0},
    {0, Label, "Source Bpm", 95, 15, 51, 8, 0},
    {0, Label, "Target Bpm", 95, 45, 51, 8, 0},
    {0, Label, "Result in %", 95, 70, 51, 8, 0},
    {1018, Edit, "", 95, 80, 60, 12, kResult},
    {0, GroupBox, "DDL Calculator", 175, 5, 70, 195, 0},
    {0, Label, "Bpm", 180, 15, 45, 8, 0},
    {1011, Edit, "", 210, 40, 30, 12, kDelay},
    {0, Label, "4th", 180, 41, 25, 8, 0},
    {0, Label, "4t", 180, 56, 25, 8, 0},
    {1012, Edit, "", 210, 55, 30, 12, kDelay},
    {1019, Edit, "", 210, 70, 30, 12, kDelay},
    {1020, Edit, "", 210, 85, 30, 12, kDelay},
    {1021, Edit, "", 210, 100, 30, 12, kDelay},
    {1022, Edit, "", 210, 115, 30, 12, kDelay},
    {1023, Edit, "", 210, 130, 30, 12, kDelay},
    {1024, Edit, "", 210, 145, 30, 12, kDelay},
    {0, Label, "8th", 180, 71, 25, 8, 0},
    {0, Label, "8t", 180, 86, 25, 8, 0},
    {0, Label, "16th", 180, 101, 25, 8, 0},
    {0, Label, "16t", 180, 116, 25, 8, 0},
    {0, Label, "32th", 180, 131, 25, 8, 0},
    {0, Label, "32t", 180, 146, 25, 8, 0},
    {0, Label, "64th", 180, 161, 25, 8, 0},
    {0, Label, "64t", 180, 176, 25, 8, 0},
    {1025, Edit, "", 210, 160, 30, 12, kDelay},
    {1026, Edit, "", 210, 175, 30, 12, kDelay},
    {1032, Label, "Written by", 5, 205, 43, 8, cs::Centre | cs::Notify},
    {1033, Label, "Varnok", 5, 215, 43, 8, cs::Centre | cs::Notify},
    {0, GroupBox, "Size of a Wav file", 250, 5, 90, 140, 0},
    {0, Label, "Length of sample in Sec", 255, 15, 80, 8, 0},
    {0, Label, "Bits", 255, 40, 20, 8, 0},
    {0, Label, "Channels", 255, 65, 35, 8, 0},
    {0, Label, "Sample Rate", 255, 90, 45, 8, 0},
    {0, Label, "Result in bytes", 255, 115, 51, 8, 0},
    {1031, Edit, "", 255, 126, 60, 12, kResult},
    {0, Label, "Bpm", 255, 161, 25, 8, 0},
    {0, Label, "LFO Frequency", 255, 185, 60, 8, 0},
    {1035, Edit, "", 255, 195, 60, 12, kResult},
    {0, GroupBox, "Match LFO Freq w. Bpm", 250, 150, 90, 90, 0},
    {0, Label, "Hz", 316, 198, 14, 8, 0},
    {0, Label, "Length of sample in bytes", 350, 15, 80, 8, 0},
    {0, Label, "Bits", 350, 40, 20, 8, 0},
    {0, Label, "Channels", 350, 65, 35, 8, 0},
    {0, Label, "Sample Rate", 350, 90, 45, 8, 0},
    {0, Label, "Result in Bpm", 350, 140, 51, 8, 0},
    {1040, Edit, "", 350, 151, 60, 12, kResult},
    {0, Label, "Number of bars", 350, 115, 65, 8, 0},
    {0, GroupBox, "Bytes -> Bpm", 345, 5, 90, 165, 0},
    {1043, PushButton, "X", 415, 27, 10, 10, 0},
    {1046, AutoCheckBox, "Cent base = -63,...,63", 55, 210, 85, 10, cs::TabStop},
    {1044, PushButton, "X", 415, 152, 10, 10, 0},
    {1047, Edit, "", 255, 220, 60, 12, kResult},
    {0, Label, "LFO Rate", 255, 210, 60, 8, 0},
    {0, Label, "a3k", 316, 223, 14, 8, 0},
};

// The lists are filled in this order and never sorted.
constexpr ListInit kLists[] = {
    {1008, kTimeSignatureItems}, {1015, kTimeSignatureItems}, {1027, kBitDepthItems},
    {1029, kChannelItems},       {1030, kSampleRateItems},    {1037, kBitDepthItems},
    {1038, kChannelItems},       {1039, kSampleRateItems},
};

} // namespace

constexpr DialogTemplate kCalcTemplate{
    .id = IDD_CALC,
    .x = 0,
    .y = 0,
    .w = 442,
    .h = 246,
    .style = ws::Popup | ws::Visible | ws::Caption | ws::SysMenu | ws::MinimizeBox |
             ws::ModalFrame | ws::ThreeD | ws::AppWindow,
    .caption = "Tempolar ( www.varnok.example )",
    .fontFace = "MS Sans Serif",
    .pointSize = 8,
    .controls = kControls,
    .lists = kLists,
};

constexpr std::array<ToolTipResource, 7> kCalcToolTips{{
    {1002, "100 cents equals 1 semitone, Most samplers use cents as pitching unit"},
    {1018, "100% is considered original length of sample."},
    {1032, kMakerWebAddress},
    {1033, kMakerEMail},
    {1003, "Just press enter"},
    {1046, "Some samplers use different resolution when finetuning"},
    {1047, "This is for A3000 users only"},
}};

// The two "X" buttons, by the dialog each opens.
constexpr std::array<AccessibleNameResource, 2> kCalcAccessibleNames{{
    {1043, "Open Sample length dialog"},
    {1044, "Open Pitch modification dialog"},
}};

} // namespace tq
