/*
 * Lays out the two side dialogs as compile-time data. Each has a table of its controls, private to
 * this file, and a template that joins that table to a size, frame and font. Between the two stand
 * compile-time checks that tie the tables to the control names in the header, so a row that is
 * lost or changes kind stops the build.
 */
#include "res/SideTemplates.h"

#include "platform/DialogWindow.h" // IDOK, IDCANCEL
#include "res/ResourceIds.h"

namespace tq {

namespace {

using enum ControlKind;

constexpr std::uint32_t kSideFrame = ws::Popup | ws::Caption | ws::SysMenu | ws::ModalFrame;
// Digits is not part of this set because the pitch fields use it as it stands; the two position
// fields add it themselves.
constexpr std::uint32_t kField = cs::Border | cs::AutoScroll | cs::TabStop;

// The two unit labels repeat kStartLabelBytes and kEndLabelBytes as literals, so a new wording has
// to be made in both places.
constexpr ControlTemplate kSampleLengthControls[] = {
    {IDC_SAMPLE_START, Edit, "", 5, 15, 65, 12, kField | cs::Digits},
    {IDC_SAMPLE_END, Edit, "", 75, 15, 60, 12, kField | cs::Digits},
    {IDOK, DefPushButton, "OK", 85, 50, 50, 14, cs::TabStop},
    {IDCANCEL, PushButton, "Cancel", 85, 65, 50, 14, cs::TabStop},
    {IDC_SAMPLE_START_LABEL, Label, "Starttime in bytes", 5, 5, 65, 8, 0},
    {IDC_SAMPLE_END_LABEL, Label, "Endtime in bytes", 75, 5, 65, 8, 0},
    {0, Label,
     "If your sampler is measuring start and end point locations in bytes, enter the values "
     "here.",
     5, 50, 75, 35, cs::MultiLine},
    {IDC_SAMPLE_USE_SAMPLES, AutoCheckBox, "Use samples", 5, 30, 85, 10, cs::TabStop},
    {IDC_SAMPLE_FACTOR, Edit, "", 95, 34, 28, 8, cs::Hidden},
};

// Control numbers are unique only within one template: 1047 is the semitones field here but the
// check box in the table above.
constexpr ControlTemplate kPitchModControls[] = {
    {IDC_PITCH_SEMITONES, Edit, "", 5, 15, 30, 12, kField},
    {IDC_PITCH_CENTS, Edit, "", 45, 15, 30, 12, kField},
    {IDOK, DefPushButton, "OK", 85, 50, 50, 14, cs::TabStop},
    {IDCANCEL, PushButton, "Cancel", 85, 65, 50, 14, cs::TabStop},
    {0, Label, "Semitones", 5, 5, 35, 8, 0},
    {IDC_PITCH_CENTS_LABEL, Label, "Cents", 45, 5, 35, 8, 0},
    {0, Label,
     "If you have pitched your sample to another bpm, this can be included in the calculation "
     "here.",
     5, 35, 70, 45, cs::MultiLine},
    {IDC_PITCH_UNIT_NOTE, Label, "100 Cents = \n1 Semitone ", 85, 10, 50, 20, cs::MultiLine},
};

// Every control name of SideTemplates.h is one control of its table, of the kind its code expects.
static_assert(HasOneControl(kSampleLengthControls, IDC_SAMPLE_START, Edit) &&
              HasOneControl(kSampleLengthControls, IDC_SAMPLE_END, Edit) &&
              HasOneControl(kSampleLengthControls, IDC_SAMPLE_USE_SAMPLES, AutoCheckBox) &&
              HasOneControl(kSampleLengthControls, IDC_SAMPLE_START_LABEL, Label) &&
              HasOneControl(kSampleLengthControls, IDC_SAMPLE_END_LABEL, Label) &&
              HasOneControl(kSampleLengthControls, IDC_SAMPLE_FACTOR, Edit));
static_assert(HasOneControl(kPitchModControls, IDC_PITCH_SEMITONES, Edit) &&
              HasOneControl(kPitchModControls, IDC_PITCH_CENTS, Edit) &&
              HasOneControl(kPitchModControls, IDC_PITCH_UNIT_NOTE, Label) &&
              HasOneControl(kPitchModControls, IDC_PITCH_CENTS_LABEL, Label));

} // namespace

// A constexpr object at namespace scope is local to its file by default; the extern declaration in
// the included header is what lets other files link to this one.
constexpr DialogTemplate kSampleLengthTemplate{
    .id = IDD_SAMPLELENGTH,
    .x = 0,
    .y = 0,
    .w = 141,
    .h = 86,
    .style = kSideFrame,
    .caption = "Sample length",
    .fontFace = "MS Sans Serif",
    .pointSize = 8,
    .controls = kSampleLengthControls,
    .lists = {},
};

constexpr DialogTemplate kPitchModTemplate{
    .id = IDD_PITCHMOD,
    .x = 0,
    .y = 0,
    .w = 142,
    .h = 86,
    .style = kSideFrame,
    .caption = "Pitch modification",
    .fontFace = "MS Sans Serif",
    .pointSize = 8,
    .controls = kPitchModControls,
    .lists = {},
};

} // namespace tq
