// tq-calc's whole run: parse the arguments, run the chosen subcommand, give the exit code.
#pragma once

#include <ostream>

namespace tq::cli {

// Runs tq-calc with the program's arguments, writing results to out and messages to err.
// Returns the exit code: 0 done, 1 a file could not be read or a figure has no result,
// 2 the arguments are wrong. Throws nothing a usage can provoke.
int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace tq::cli
