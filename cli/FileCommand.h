// The file subcommand: the facts and the tempo of sound files, read from their headers.
#pragma once

#include "cli/Command.h"

#include <CLI/CLI.hpp>

namespace tq::cli {

// Adds the subcommand to app and its action to commands; its --json switch sets json.
void AddFileCommand(CLI::App& app, Commands& commands, bool& json);

} // namespace tq::cli
