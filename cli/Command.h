// The pieces every tq-calc subcommand shares: where it writes, its exit codes, and the action
// that runs once its arguments are parsed.
#pragma once

#include "cli/Entry.h"
#include "res/CalcFields.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tq::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1; // a file could not be read, or a figure has no result
inline constexpr int kExitUsage = 2;  // the arguments are wrong

struct Output {
    std::ostream& out;
    std::ostream& err;
    bool json = false;
};

struct Command {
    CLI::App* app;                            // the subcommand
    std::function<int(const Output&)> action; // runs after a successful parse; gives the exit code
};

using Commands = std::vector<Command>;

// A value to put in a result field before the calculation pass: a field that still holds it
// afterwards was left alone, because its calculator's inputs give no result.
float NotCalculated();

// Puts NotCalculated() into every number result of the calculator (the field table's rows), and
// empties its text results, before a pass.
void MarkNotCalculated(CalculatorValues& values, Calculator calculator);

// A result field after the pass: its value, or no result when it still holds NotCalculated().
Entry ResultEntry(Name key, Name label, float value, Name unit);

// Adds the --json switch to a subcommand.
void AddJsonFlag(CLI::App& command, bool& json);

// Writes a calculator's figures: the results as text lines, or one JSON object with the
// inputs and the results. A result without value is reported on err, with noResultReason, and
// gives kExitFailed.
int WriteCalculation(const Output& output, std::string_view command, const Entries& inputs,
                     const Entries& results, std::string_view noResultReason);

} // namespace tq::cli
