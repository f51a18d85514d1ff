/*
 * Builds entries by kind: each builder has Named set the shared members, then fills only the value
 * its kind uses and leaves the rest at their defaults. TextOnly, JsonOnly and UnitInJson change a
 * copy and return it, so they can wrap a builder or one another; of TextOnly and JsonOnly, the
 * outermost call wins.
 */
#include "cli/Entry.h"

#include "text/NumberText.h"

#include <utility>

namespace tq::cli {

namespace {

Entry Named(Name key, Name label, Name unit, Entry::Kind kind) {
    Entry entry;
    entry.key = key;
    entry.label = label;
    entry.unit = unit;
    entry.kind = kind;
    return entry;
}

} // namespace

Entry NumberEntry(Name key, Name label, float value, Name unit) {
    Entry entry = Named(key, label, unit, Entry::Kind::Number);
    entry.number = static_cast<double>(value);
    entry.text = FloatToFieldText(value);
    return entry;
}

Entry DoubleEntry(Name key, Name label, double value, Name unit) {
    Entry entry = Named(key, label, unit, Entry::Kind::Number);
    entry.number = value;
    // Only the text goes through float: 16777217.0 is formatted from 16777216, while number keeps
    // 16777217.
    entry.text = FloatToFieldText(static_cast<float>(value));
    return entry;
}

Entry CountEntry(Name key, Name label, std::int64_t value, Name unit) {
    Entry entry = Named(key, label, unit, Entry::Kind::Count);
    entry.count = value;
    return entry;
}

Entry TextEntry(Name key, Name label, std::string value) {
    Entry entry = Named(key, label, {}, Entry::Kind::Text);
    entry.text = std::move(value);
    return entry;
}

Entry FlagEntry(Name key, Name label, bool value) {
    Entry entry = Named(key, label, {}, Entry::Kind::Flag);
    entry.flag = value;
    return entry;
}

Entry NoResultEntry(Name key, Name label, Name unit) {
    // The reason is left empty; callers with a more exact one set it on the returned entry.
    return Named(key, label, unit, Entry::Kind::NoResult);
}

Entry TextOnly(Entry entry) {
    entry.show = Entry::Show::TextOnly;
    return entry;
}

Entry JsonOnly(Entry entry) {
    entry.show = Entry::Show::JsonOnly;
    return entry;
}

Entry UnitInJson(Entry entry, Name unit) {
    entry.unit = unit;
    entry.unitInText = false;
    return entry;
}

} // namespace tq::cli
