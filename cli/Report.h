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

// Each entry as a member of the open JSON object: every number, count or not, as
// {"value", "text", "unit"} (WriteNumberJson), texts as strings, flags as booleans, and an entry
// without result as null. Entries shown as text only are left out. doc/tq-calc.schema.json
// writes the shape down.
void WriteEntriesJson(JsonWriter& json, const Entries& entries);

// A number or count entry as WriteEntriesJson writes it: {"value", "text", "unit"}, with the full
// value (a JSON integer for a count), the text the window or the text line shows, and the unit
// ("" only for a plain ratio).
void WriteNumberJson(JsonWriter& json, const Entry& entry);

} // namespace tq::cli
