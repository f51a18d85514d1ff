// One line of tq-calc's output: an input or a result with its name, value and unit, ready to be
// written as an aligned text line or as a JSON member.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tq::cli {

// An entry's key, label or unit: a text of static storage, held by reference, so that building
// the entries of thousands of files copies none of them. Only a literal, or a view of a constant
// table said to be one with Static, can be given: a text made at run time does not compile here,
// so no entry can outlive what it names.
class Name {
public:
    constexpr Name() = default;
    template <std::size_t N>
    consteval Name(const char (&literal)[N])
        : m_text(literal, N - 1) {} // NOLINT: implicit by design

    // A view of text that lives as long as the program (an element of a constexpr table).
    static constexpr Name Static(std::string_view text) {
        Name name;
        name.m_text = text;
        return name;
    }

    constexpr std::string_view view() const { return m_text; }
    constexpr operator std::string_view() const { return m_text; } // NOLINT: reads as a view
    constexpr std::size_t size() const { return m_text.size(); }
    constexpr bool empty() const { return m_text.empty(); }

private:
    std::string_view m_text;
};

struct Entry {
    enum class Kind {
        Number,   // a calculator value: full value and the text the window shows for it
        Count,    // a whole number taken from a file's header
        Text,     // a name, such as a file's container
        Flag,     // a switch
        NoResult, // the calculator gave no result for these inputs
    };

    Name key;   // JSON member name, e.g. "pitch_change"
    Name label; // name in the text output, e.g. "Pitch change"
    Name unit;  // may be empty only for a plain ratio; a count names what it counts ("beats")
    Kind kind = Kind::NoResult;
    // Whether the text line shows the unit: "Beats  8" says what it counts in its label, JSON's
    // "unit" says it still.
    bool unitInText = true;
    double number = 0;      // Number: the full value (a float widened exactly, or a double)
    std::int64_t count = 0; // Count
    bool flag = false;      // Flag
    std::string text; // Number: display text; Text: the text; Count: its text when not plain digits
    // Where the entry is written: a figure can have a line of text of its own and members of
    // its own in JSON, or a JSON alias for scripts written against an older key.
    enum class Show { Both, TextOnly, JsonOnly };
    Show show = Show::Both;
    std::string reason; // NoResult: why, when it is not what the calculator's inputs say
};

// The entry, written only in the text output or only in JSON.
Entry TextOnly(Entry entry);
Entry JsonOnly(Entry entry);

// The entry with a unit that only JSON writes: what a number counts, where the text line's label
// already says it ("Beats  8"; in JSON {"value": 8, "text": "8", "unit": "beats"}).
Entry UnitInJson(Entry entry, Name unit);

using Entries = std::vector<Entry>;

// A calculator value as the window holds it: shown by the window's display rule.
Entry NumberEntry(Name key, Name label, float value, Name unit = {});

// A value kept in double (a file's duration): shown by the display rule after rounding to the
// float the window would hold, given in full in JSON.
Entry DoubleEntry(Name key, Name label, double value, Name unit = {});

Entry CountEntry(Name key, Name label, std::int64_t value, Name unit = {});
Entry TextEntry(Name key, Name label, std::string value);
Entry FlagEntry(Name key, Name label, bool value);
Entry NoResultEntry(Name key, Name label, Name unit = {});

} // namespace tq::cli
