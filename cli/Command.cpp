/*
 * Marks a calculator's result fields before the calculation pass, turns them into entries after
 * it, and writes those with an exit code. The order is MarkNotCalculated, the pass, then
 * ResultEntry for each number; without the mark, a value left from before the pass would read as a
 * result. An untouched field and a NaN or infinity both become NoResult entries, told apart by the
 * reason text, and WriteCalculation answers either with kExitFailed.
 */
#include "cli/Command.h"

#include "cli/Json.h"
#include "cli/Report.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace tq::cli {

namespace {

// A NaN no arithmetic produces (an invalid operation gives the default NaN, and no input is a
// NaN: the number text reads none).
constexpr std::uint32_t kNotCalculatedBits = 0x7fc5a5a5U;

} // namespace

float NotCalculated() {
    return std::bit_cast<float>(kNotCalculatedBits);
}

void MarkNotCalculated(CalculatorValues& values, Calculator calculator) {
    for (const CalcField& field : kCalcFields) {
        if (field.calculator != calculator || field.role != FieldRole::Result) {
            continue;
        }
        if (float* number = NumberOf(field, values)) {
            *number = NotCalculated();
        } else if (std::string* text = TextOf(field, values)) {
            text->clear();
        }
    }
}

Entry ResultEntry(Name key, Name label, float value, Name unit) {
    // Compared as bits, because a NaN is unequal even to itself, and ahead of the finite test,
    // which would catch the marker too and give it the wrong reason. The reason stays empty here,
    // so WriteCalculation falls back on noResultReason.
    if (std::bit_cast<std::uint32_t>(value) == kNotCalculatedBits) {
        return NoResultEntry(key, label, unit);
    }
    // The window would show "1.#INF" or "-1.#IND"; on the command line that is no result.
    if (!std::isfinite(value)) {
        Entry entry = NoResultEntry(key, label, unit);
        entry.reason = std::isnan(value) ? "the calculation has no value for these inputs"
                                         : "the result is beyond the range of the calculator's "
                                           "numbers";
        return entry;
    }
    return NumberEntry(key, label, value, unit);
}

void AddJsonFlag(CLI::App& command, bool& json) {
    command.add_flag("--json", json,
                     "Write one JSON document with full values and the display texts");
}

int WriteCalculation(const Output& output, std::string_view command, const Entries& inputs,
                     const Entries& results, std::string_view noResultReason) {
    if (output.json) {
        JsonWriter json(output.out);
        json.BeginObject();
        json.Key("command");
        json.String(command);
        json.Key("inputs");
        json.BeginObject();
        WriteEntriesJson(json, inputs);
        json.EndObject();
        json.Key("results");
        json.BeginObject();
        WriteEntriesJson(json, results);
        json.EndObject();
        json.EndObject();
    } else {
        WriteEntriesText(output.out, results);
    }
    // Searched after the writing, so the figures that do exist are still written when one is
    // missing. Only the first missing result gives its reason on err; a second one goes
    // unmentioned there.
    const auto missing = std::find_if(results.begin(), results.end(), [](const Entry& entry) {
        return entry.kind == Entry::Kind::NoResult;
    });
    if (missing != results.end()) {
        output.err << "tq-calc: " << command << ": no result for these inputs ("
                   << (missing->reason.empty() ? noResultReason : missing->reason) << ")\n";
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace tq::cli
