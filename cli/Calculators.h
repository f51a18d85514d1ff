// The window's eight calculators as tq-calc subcommands: pitch, stretch, bar, bar-tempo, delay,
// wav-size, lfo and sample-tempo. Each fills a calculator record opened as the window opens it,
// runs the calculation pass and writes the results.
#pragma once

#include "cli/Command.h"

#include <CLI/CLI.hpp>

namespace tq::cli {

// Adds the subcommands to app and their actions to commands; their --json switch sets json.
void AddCalculatorCommands(CLI::App& app, Commands& commands, bool& json);

} // namespace tq::cli
