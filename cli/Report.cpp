#include "cli/Report.h"

#include <algorithm>
#include <string>

namespace tq::cli {

namespace {

constexpr std::string_view kNoResultText = "-";

std::string ValueText(const Entry& entry) {
    switch (entry.kind) {
    case Entry::Kind::Number:
    case Entry::Kind::Text:
        return entry.text;
    case Entry::Kind::Count:
        return std::to_string(entry.count);
    case Entry::Kind::Flag:
        return entry.flag ? "yes" : "no";
    case Entry::Kind::NoResult:
        break;
    }
    return std::string{kNoResultText};
}

void Pad(std::ostream& out, std::size_t used, std::size_t width) {
    for (; used < width; ++used) {
        out << ' ';
    }
}

} // namespace

void WriteEntriesText(std::ostream& out, const Entries& entries, std::string_view indent) {
    std::size_t labelWidth = 0;
    std::size_t valueWidth = 0;
    for (const Entry& entry : entries) {
        if (entry.show == Entry::Show::JsonOnly) {
            continue;
        }
        labelWidth = std::max(labelWidth, entry.label.size());
        if (!entry.unit.empty()) {
            valueWidth = std::max(valueWidth, ValueText(entry).size());
        }
    }
    for (const Entry& entry : entries) {
        if (entry.show == Entry::Show::JsonOnly) {
            continue;
        }
        const std::string value = ValueText(entry);
        out << indent << entry.label;
        Pad(out, entry.label.size(), labelWidth + 2);
        out << value;
        if (!entry.unit.empty()) {
            Pad(out, value.size(), valueWidth + 1);
            out << entry.unit;
        }
        out << '\n';
    }
}

void WriteEntriesJson(JsonWriter& json, const Entries& entries) {
    for (const Entry& entry : entries) {
        if (entry.show == Entry::Show::TextOnly) {
            continue;
        }
        json.Key(entry.key);
        switch (entry.kind) {
        case Entry::Kind::Number:
            json.BeginObject();
            json.Key("value");
            json.Number(entry.number);
            json.Key("text");
            json.String(entry.text);
            if (!entry.unit.empty()) {
                json.Key("unit");
                json.String(entry.unit);
            }
            json.EndObject();
            break;
        case Entry::Kind::Count:
            json.Integer(entry.count);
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
