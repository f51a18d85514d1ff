// How tq-calc reads its arguments: numbers by the window's number text (the same whatever the
// locale), list choices as the window's list items. The validators give the message a usage
// error shows: the bad text and what is allowed.
#pragma once

#include "tempo/TempoEstimate.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq::cli {

// A number as a field reads it: "120", "0.5", "1e3", "-7", and "-0" as 0; not "1,5", "inf" or an
// empty text. A number beyond the float range ("1e309") is out of range.
CLI::Validator NumberText();

// A tempo or a length: a number as NumberText reads it, not below 0 ("-0" is 0). A negative
// tempo or length is no musical question, so it is refused as an argument (as a typo) rather than
// answered with a figure such as -12000 ms.
CLI::Validator NonNegativeNumberText();

// A whole number as an integer field reads it: "7", "-12".
CLI::Validator WholeNumberText();

// A number as NumberText, from min to max as the window's range check compares them.
CLI::Validator NumberInRange(float min, float max);

// Exactly one of the list's items.
CLI::Validator ListItem(std::span<const std::string_view> items);

// A time signature n/d, n from 1 to 32 and d one of 1, 2, 4, 8, 16, 32: "7/8", "12/8".
CLI::Validator TimeSignatureText();

// A tempo range LO-HI in bpm, such as 88-175: two numbers as NumberText reads them, LO above 0,
// HI above LO and an octave above it to within a bpm (HI at least 2 x LO - 1), so that every
// tempo has an octave within the range or less than a bpm outside it: the ranges the analysis
// takes (worker::RangeAllowed).
CLI::Validator TempoRangeText();

// The range of a text TempoRangeText accepted.
tempo::TempoRange TempoRangeFrom(const std::string& text);

// A channel choice: the window's items "Stereo" and "Mono", in any case; the text is replaced by
// the window's item, since the calculators count only exactly "Stereo" as two channels.
CLI::Validator ChannelItem();

// The program's arguments (without the program name), with negative numbers written with a
// leading point ("-.5") given a zero before the point ("-0.5"): the parser would take them for
// options. The value stays the same, and so does the refusal of a zero without its digit "0"
// in front ("-.0" and "-0.0" both start with "-").
std::vector<std::string> NegativeNumbersSpelledOut(int argc, const char* const* argv);

// The value of a text NumberText accepted.
float NumberFrom(const std::string& text);

// The value of a text WholeNumberText accepted.
std::int32_t WholeNumberFrom(const std::string& text);

// The items of a list as a message names them: "16, 8, 4".
std::string ListText(std::span<const std::string_view> items);

// The list index of an item ListItem accepted.
std::int32_t IndexOf(std::span<const std::string_view> items, std::string_view item);

} // namespace tq::cli
