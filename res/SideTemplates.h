// Templates 132 (Sample length) and 133 (Pitch modification): the two small dialogs that refine
// the bytes-to-tempo calculator, and the label texts the Sample length dialog switches between.
#pragma once

#include "platform/DialogTemplate.h"

#include <string_view>

namespace tq {

extern const DialogTemplate kSampleLengthTemplate;
extern const DialogTemplate kPitchModTemplate;

// Controls of template 132.
inline constexpr int IDC_SAMPLE_START = 1044;
inline constexpr int IDC_SAMPLE_END = 1045;
inline constexpr int IDC_SAMPLE_USE_SAMPLES = 1047;
inline constexpr int IDC_SAMPLE_START_LABEL = 1049;
inline constexpr int IDC_SAMPLE_END_LABEL = 1050;
inline constexpr int IDC_SAMPLE_FACTOR = 1052; // hidden

// Labels above the position fields, by the unit the positions are counted in.
inline constexpr std::string_view kStartLabelSamples = "Starttime in samples";
inline constexpr std::string_view kEndLabelSamples = "Endtime in samples";
inline constexpr std::string_view kStartLabelBytes = "Starttime in bytes";
inline constexpr std::string_view kEndLabelBytes = "Endtime in bytes";

// Controls of template 133.
inline constexpr int IDC_PITCH_SEMITONES = 1047;
inline constexpr int IDC_PITCH_CENTS = 1002;
inline constexpr int IDC_PITCH_UNIT_NOTE = 1048;
inline constexpr int IDC_PITCH_CENTS_LABEL = 1049; // names the unit of the cents field

// The unit note and the cents field's label, by mode: cents, or cent-base units (85.3 to the
// semitone).
inline constexpr std::string_view kUnitNoteCents = "100 Cents = \n1 Semitone ";
inline constexpr std::string_view kUnitNoteCentBase = "85.3 Cent base\n= 1 Semitone.";
inline constexpr std::string_view kCentsLabelCents = "Cents";
inline constexpr std::string_view kCentsLabelCentBase = "Cent base";

} // namespace tq
