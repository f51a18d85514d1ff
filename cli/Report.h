// What a tq-calc command prints: its entries as aligned text lines, or as JSON members.
#pragma once

#include "cli/Entry.h"
#include "cli/Json.h"

#include <ostream>
#include <string_view>

namespace tq::cli {

// One line per entry: the labels padded to one width, then the values padded to one width,
// then the unit; every line starts with `indent`. An entry without result shows "-". Entries
// shown in JSON only are left out.
void WriteEntriesText(std::ostream& out, const Entries& entries, std::string_view indent = {});

// Each entry as a member of the open JSON object: numbers as {"value", "text", "unit"} with the
// full value and the window's text, counts as integers, texts as strings, flags as booleans,
// and an entry without result as null. Entries shown as text only are left out.
void WriteEntriesJson(JsonWriter& json, const Entries& entries);

// A number entry's value as WriteEntriesJson writes it: {"value", "text", "unit"}, the unit only
// when it has one.
void WriteNumberJson(JsonWriter& json, const Entry& entry);

} // namespace tq::cli
