#include "res/TapTempoTemplate.h"

#include "platform/DialogWindow.h" // IDOK, IDCANCEL
#include "res/ResourceIds.h"

namespace tq {

namespace {

using enum ControlKind;

// The side dialogs' frame, font and buttons. Tap comes first and is the default button, so it
// has the focus when the dialog opens and Enter taps; OK is a plain button here.
constexpr ControlTemplate kTapTempoControls[] = {
    {IDC_TAP_BUTTON, DefPushButton, "Tap", 5, 5, 75, 40, cs::TabStop},
    {IDOK, PushButton, "OK", 85, 50, 50, 14, cs::TabStop},
    {IDCANCEL, PushButton, "Cancel", 85, 65, 50, 14, cs::TabStop},
    {0, Label, "Bpm", 85, 5, 50, 8, 0},
    {IDC_TAP_TEMPO, Edit, "", 85, 15, 50, 12, cs::Border | cs::AutoScroll | cs::ReadOnly},
    {IDC_TAP_INFO, Label, kTapHint, 5, 50, 75, 30, cs::MultiLine},
    // OK then puts the tempo into every tempo input of the calculator window.
    {IDC_TAP_EVERYWHERE, AutoCheckBox, "Use this tempo &everywhere", 5, 83, 130, 10, cs::TabStop},
};

} // namespace

constexpr DialogTemplate kTapTempoTemplate{
    .id = IDD_TAPTEMPO,
    .x = 0,
    .y = 0,
    .w = 141,
    .h = 98,
    .style = ws::Popup | ws::Caption | ws::SysMenu | ws::ModalFrame,
    .caption = "Tap tempo",
    .fontFace = "MS Sans Serif",
    .pointSize = 8,
    .controls = kTapTempoControls,
    .lists = {},
};

} // namespace tq
