// Template 134 (Tap tempo): a large Tap button that holds the focus, the tempo found and a line
// on how sure it is, with OK and Cancel where the side dialogs have them.
#pragma once

#include "platform/DialogTemplate.h"

#include <string_view>

namespace tq {

extern const DialogTemplate kTapTempoTemplate;

inline constexpr int IDC_TAP_BUTTON = 1060;
inline constexpr int IDC_TAP_TEMPO = 1061;      // read-only: the tempo found
inline constexpr int IDC_TAP_INFO = 1062;       // taps of the series and the spread
inline constexpr int IDC_TAP_EVERYWHERE = 1063; // check box: the tempo into every tempo input

// What the info line says before the first tap.
inline constexpr std::string_view kTapHint = "Tap the beat: Space, Enter, T or a click on Tap.";

} // namespace tq
