// Template 102, the calculator window: its frame, its controls in template (tab) order, the items
// its drop-down lists receive when it opens, and the tool-tips it registers.
#pragma once

#include "platform/DialogTemplate.h"

#include <array>
#include <string_view>

namespace tq {

extern const DialogTemplate kCalcTemplate;

// The maker, as the caption and the credit's tool-tips name him.
inline constexpr std::string_view kMakerWebAddress = "www.varnok.example";
inline constexpr std::string_view kMakerEMail = "varnok@varnok.example";

// A tool-tip that covers one control's window as a whole.
struct ToolTipResource {
    int control;
    std::string_view text;
};
extern const std::array<ToolTipResource, 7> kCalcToolTips;

// What a screen reader calls the controls whose text does not say what they do.
struct AccessibleNameResource {
    int control;
    std::string_view name;
};
extern const std::array<AccessibleNameResource, 2> kCalcAccessibleNames;

// Controls of template 102 the window's own code works on by number.
inline constexpr int IDC_CALC_SOURCE_BPM = 1000; // first tab stop
inline constexpr int IDC_CALC_CALC = 1003;
inline constexpr int IDC_CALC_CLEAR = 1009;
inline constexpr int IDC_CALC_BARS_SPIN = 1042; // up-down on the number of bars
inline constexpr int IDC_CALC_SAMPLE_LENGTH = 1043;
inline constexpr int IDC_CALC_PITCH_MOD = 1044;
inline constexpr int IDC_CALC_CENT_BASE = 1046;

} // namespace tq
