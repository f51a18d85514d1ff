/*
 * Prints a command's entries either as text lines in columns or as members of a JSON object that
 * the caller has opened. The text form takes two passes: the first finds the value texts and the
 * column widths, the second builds the lines. ValueText serves both forms, so a number's "text"
 * member in JSON matches its text line.
 */
#include "cli/Report.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace tq::cli {

namespace {

constexpr std::string_view kNoResultText = "-";

// The text of an entry's value: its own text, or a count written into `scratch`.
std::string_view ValueText(const Entry& entry, std::string& scratch) {
    // The result may point into scratch, so scratch must stay alive and unchanged while the view
    // is used. A count's own text, when there is one, wins over its plain digits.
    switch (entry.kind) {
    case Entry::Kind::Number:
    case Entry::Kind::Text:
        return entry.text;
    case Entry::Kind::Count:
        if (!entry.text.empty()) {
            return entry.text;
        }
        scratch = std::to_string(entry.count);
        return scratch;
    case Entry::Kind::Flag:
        return entry.flag ? "yes" : "no";
    case Entry::Kind::NoResult:
        break;
    }
    return kNoResultText;
}

// The unit the text line shows after the value.
std::string_view TextUnit(const Entry& entry) {
    return entry.unitInText ? entry.unit.view() : std::string_view{};
}

void Pad(std::string& line, std::size_t used, std::size_t width) {
    // The test also keeps the unsigned width - used from wrapping round when the text is wider
    // than the column.
    if (used < width) {
        line.append(width - used, ' ');
    }
}

} // namespace

// The lines are put together in one string and written at once: a report of thousands of files
// then costs one stream call a file, not one a word.
void WriteEntriesText(std::ostream& out, const Entries& entries, std::string_view indent) {
    std::size_t labelWidth = 0;
    std::size_t valueWidth = 0;
    // One string per entry, because the views in values point into them until the second pass. The
    // vector has its full size from the start: growing it could move the strings and leave the
    // views dangling.
    std::vector<std::string> counts(entries.size());
    std::vector<std::string_view> values(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (entry.show == Entry::Show::JsonOnly) {
            continue;
        }
        values[i] = ValueText(entry, counts[i]);
        labelWidth = std::max(labelWidth, entry.label.size());
        // Only values followed by a unit set the width. With "120" and "62.5" carrying units it is
        // 4 and the units start after 5 characters, however long a text without a unit is.
        if (!TextUnit(entry).empty()) {
            valueWidth = std::max(valueWidth, values[i].size());
        }
    }
    std::string text;
    // Only an estimate to save reallocations; the string still grows when a line needs more.
    text.reserve(entries.size() * (indent.size() + labelWidth + valueWidth + 16));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (entry.show == Entry::Show::JsonOnly) {
            continue;
        }
        const std::string_view value = values[i];
        text += indent;
        text += entry.label.view();
        Pad(text, entry.label.size(), labelWidth + 2);
        text += value;
        // A line without a unit ends right after its value, with no trailing spaces.
        if (const std::string_view unit = TextUnit(entry); !unit.empty()) {
            Pad(text, value.size(), valueWidth + 1);
            text += unit;
        }
        text += '\n';
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Writes a value only, so inside an object the caller must have called Key first.
void WriteNumberJson(JsonWriter& json, const Entry& entry) {
    json.BeginObject();
    json.Key("value");
    std::string scratch;
    // A count stays an integer all the way, since a double cannot hold every integer above 2^53.
    if (entry.kind == Entry::Kind::Count) {
        json.Integer(entry.count);
    } else {
        json.Number(entry.number);
    }
    json.Key("text");
    json.String(ValueText(entry, scratch));
    json.Key("unit");
    json.String(entry.unit);
    json.EndObject();
}

void WriteEntriesJson(JsonWriter& json, const Entries& entries) {
    for (const Entry& entry : entries) {
        if (entry.show == Entry::Show::TextOnly) {
            continue;
        }
        // The key is already out here, so each case below must write exactly one value, even if it
        // is null.
        json.Key(entry.key);
        switch (entry.kind) {
        case Entry::Kind::Number:
        case Entry::Kind::Count:
            WriteNumberJson(json, entry);
            break;
        case Entry::Kind::Text:
            json.String(entry.text);
            break;
        case Entry::Kind::Flag:
            json.Bool(entry.flag);
            break;
        case Entry::Kind::NoResult:
            json.Null();
            break;
        }
    }
}

} // namespace tq::cli
