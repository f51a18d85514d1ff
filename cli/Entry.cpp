#include "cli/Entry.h"

#include "text/NumberText.h"

#include <utility>

namespace tq::cli {

namespace {

Entry Named(std::string key, std::string label, std::string unit, Entry::Kind kind) {
    Entry entry;
    entry.key = std::move(key);
    entry.label = std::move(label);
    entry.unit = std::move(unit);
    entry.kind = kind;
    return entry;
}

} // namespace

Entry NumberEntry(std::string key, std::string label, float value, std::string unit) {
    Entry entry = Named(std::move(key), std::move(label), std::move(unit), Entry::Kind::Number);
    entry.number = static_cast<double>(value);
    entry.text = FloatToFieldText(value);
    return entry;
}

Entry DoubleEntry(std::string key, std::string label, double value, std::string unit) {
    Entry entry = Named(std::move(key), std::move(label), std::move(unit), Entry::Kind::Number);
    entry.number = value;
    entry.text = FloatToFieldText(static_cast<float>(value));
    return entry;
}

Entry CountEntry(std::string key, std::string label, std::int64_t value, std::string unit) {
    Entry entry = Named(std::move(key), std::move(label), std::move(unit), Entry::Kind::Count);
    entry.count = value;
    return entry;
}

Entry TextEntry(std::string key, std::string label, std::string value) {
    Entry entry = Named(std::move(key), std::move(label), {}, Entry::Kind::Text);
    entry.text = std::move(value);
    return entry;
}

Entry FlagEntry(std::string key, std::string label, bool value) {
    Entry entry = Named(std::move(key), std::move(label), {}, Entry::Kind::Flag);
    entry.flag = value;
    return entry;
}

Entry NoResultEntry(std::string key, std::string label, std::string unit) {
    return Named(std::move(key), std::move(label), std::move(unit), Entry::Kind::NoResult);
}

Entry TextOnly(Entry entry) {
    entry.show = Entry::Show::TextOnly;
    return entry;
}

Entry JsonOnly(Entry entry) {
    entry.show = Entry::Show::JsonOnly;
    return entry;
}

} // namespace tq::cli
