// One line of tq-calc's output: an input or a result with its name, value and unit, ready to be
// written as an aligned text line or as a JSON member.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tq::cli {

struct Entry {
    enum class Kind {
        Number,   // a calculator value: full value and the text the window shows for it
        Count,    // a whole number taken from a file's header
        Text,     // a name, such as a file's container
        Flag,     // a switch
        NoResult, // the calculator gave no result for these inputs
    };

    std::string key;   // JSON member name, e.g. "pitch_change"
    std::string label; // name in the text output, e.g. "Pitch change"
    std::string unit;  // may be empty
    Kind kind = Kind::NoResult;
    double number = 0;      // Number: the full value (a float widened exactly, or a double)
    std::int64_t count = 0; // Count
    bool flag = false;      // Flag
    std::string text;       // Number: display text; Text: the text
    // Where the entry is written: a figure can have a line of text of its own and members of
    // its own in JSON, or a JSON alias for scripts written against an older key.
    enum class Show { Both, TextOnly, JsonOnly };
    Show show = Show::Both;
    std::string reason;     // NoResult: why, when it is not what the calculator's inputs say
};

// The entry, written only in the text output or only in JSON.
Entry TextOnly(Entry entry);
Entry JsonOnly(Entry entry);

using Entries = std::vector<Entry>;

// A calculator value as the window holds it: shown by the window's display rule.
Entry NumberEntry(std::string key, std::string label, float value, std::string unit = {});

// A value kept in double (a file's duration): shown by the display rule after rounding to the
// float the window would hold, given in full in JSON.
Entry DoubleEntry(std::string key, std::string label, double value, std::string unit = {});

Entry CountEntry(std::string key, std::string label, std::int64_t value, std::string unit = {});
Entry TextEntry(std::string key, std::string label, std::string value);
Entry FlagEntry(std::string key, std::string label, bool value);
Entry NoResultEntry(std::string key, std::string label, std::string unit = {});

} // namespace tq::cli
