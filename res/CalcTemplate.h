// Template 102, the calculator window: its frame, its controls in template (tab) order, the items
// its drop-down lists receive when it opens, and the tool-tips it registers.
#pragma once

#include "platform/DialogTemplate.h"

#include <array>
#include <cstdint>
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
extern const std::array<AccessibleNameResource, 6> kCalcAccessibleNames;

// Controls of template 102 by name. The template table in CalcTemplate.cpp keeps the numbers;
// it checks at compile time that each name below is a control of its own.
inline constexpr int IDC_CALC_PITCH_SOURCE_BPM = 1000; // first tab stop
inline constexpr int IDC_CALC_PITCH_TARGET_BPM = 1001;
inline constexpr int IDC_CALC_PITCH_CENTS = 1002; // result
inline constexpr int IDC_CALC_CALC = 1003;
inline constexpr int IDC_CALC_BAR_BPM = 1004;
inline constexpr int IDC_CALC_BAR_SECONDS = 1006; // result
inline constexpr int IDC_CALC_BAR_SIG = 1008;
inline constexpr int IDC_CALC_CLEAR = 1009;
inline constexpr int IDC_CALC_DELAY_BPM = 1010;
inline constexpr int IDC_CALC_DELAY_4TH = 1011; // the ten delay results, in note-value order
inline constexpr int IDC_CALC_DELAY_4T = 1012;
inline constexpr int IDC_CALC_DELAY_8TH = 1019;
inline constexpr int IDC_CALC_DELAY_8T = 1020;
inline constexpr int IDC_CALC_DELAY_16TH = 1021;
inline constexpr int IDC_CALC_DELAY_16T = 1022;
inline constexpr int IDC_CALC_DELAY_32TH = 1023;
inline constexpr int IDC_CALC_DELAY_32T = 1024;
inline constexpr int IDC_CALC_DELAY_64TH = 1025;
inline constexpr int IDC_CALC_DELAY_64T = 1026;
inline constexpr int IDC_CALC_BAR_LENGTH = 1013;
inline constexpr int IDC_CALC_BAR_LENGTH_BPM = 1014; // result
inline constexpr int IDC_CALC_BAR_LENGTH_SIG = 1015;
inline constexpr int IDC_CALC_STRETCH_SOURCE_BPM = 1016;
inline constexpr int IDC_CALC_STRETCH_TARGET_BPM = 1017;
inline constexpr int IDC_CALC_STRETCH_PERCENT = 1018; // result
inline constexpr int IDC_CALC_WAV_BITS = 1027;
inline constexpr int IDC_CALC_WAV_SECONDS = 1028;
inline constexpr int IDC_CALC_WAV_CHANNELS = 1029;
inline constexpr int IDC_CALC_WAV_RATE = 1030;
inline constexpr int IDC_CALC_WAV_SIZE = 1031; // result
inline constexpr int IDC_CALC_WRITTEN_BY = 1032;
inline constexpr int IDC_CALC_MAKER = 1033;
inline constexpr int IDC_CALC_LFO_BPM = 1034;
inline constexpr int IDC_CALC_LFO_HZ = 1035; // result
inline constexpr int IDC_CALC_SAMPLE_BYTES = 1036;
inline constexpr int IDC_CALC_SAMPLE_BITS = 1037;
inline constexpr int IDC_CALC_SAMPLE_CHANNELS = 1038;
inline constexpr int IDC_CALC_SAMPLE_RATE = 1039;
inline constexpr int IDC_CALC_SAMPLE_BPM = 1040; // result
inline constexpr int IDC_CALC_BARS = 1041;
inline constexpr int IDC_CALC_BARS_SPIN = 1042; // up-down on the number of bars
inline constexpr int IDC_CALC_SAMPLE_LENGTH = 1043;
inline constexpr int IDC_CALC_PITCH_MOD = 1044;
inline constexpr int IDC_CALC_CENT_BASE = 1046;
inline constexpr int IDC_CALC_LFO_RATE = 1047;           // result
inline constexpr int IDC_CALC_PITCH_RESULT_LABEL = 1048; // names the pitch result's units
inline constexpr int IDC_CALC_PITCH_SPLIT_LABEL = 1049;
inline constexpr int IDC_CALC_PITCH_SPLIT = 1050; // result: the pitch as semitones and cents
inline constexpr int IDC_CALC_DELAY_4D = 1051;    // the five dotted delay results
inline constexpr int IDC_CALC_DELAY_8D = 1052;
inline constexpr int IDC_CALC_DELAY_16D = 1053;
inline constexpr int IDC_CALC_DELAY_32D = 1054;
inline constexpr int IDC_CALC_DELAY_64D = 1055;
inline constexpr int IDC_CALC_PITCH_MOD_NOTE = 1056; // the pitch modification in force, if any
// The line that says what the last load of a sound file found.
inline constexpr int IDC_CALC_SAMPLE_LINE = 1057;
// The button column's Open... and Tap..., as the system menu's entries and their keys.
inline constexpr int IDC_CALC_OPEN = 1058;
inline constexpr int IDC_CALC_TAP = 1059;
// Under the line: the loaded sample's tempo an octave up ("x2") or down ("/2"), and into every
// tempo input of the window.
inline constexpr int IDC_CALC_DOUBLE = 1060;
inline constexpr int IDC_CALC_HALVE = 1061;
inline constexpr int IDC_CALC_EVERYWHERE = 1062;
// Below the calculators, the window's width: the loaded sample's waveform with its bar lines and
// beat ticks, drawn by the window's paint; empty while no sample is shown.
inline constexpr int IDC_CALC_WAVEFORM = 1064;
// Its colours, 0xRRGGBB: a dark ground inside a grey frame, the waveform light blue, beat ticks
// grey and bar lines orange over it, so each shows on any desktop's theme.
struct WaveformColours {
    std::uint32_t frame, ground, wave, beat, bar;
};
inline constexpr WaveformColours kWaveformColours{0x808080, 0x202830, 0x6FB8E8, 0x8090A0, 0xF0A030};

// The labels of the pitch figures, by mode: cents, or the cent-base units some samplers use.
inline constexpr std::string_view kPitchResultLabelCents = "Result in Cents";
inline constexpr std::string_view kPitchResultLabelCentBase = "Result in Cent base";
inline constexpr std::string_view kPitchSplitLabelCents = "Semitones + cents";
inline constexpr std::string_view kPitchSplitLabelCentBase = "Semitones + Cent base";

} // namespace tq
