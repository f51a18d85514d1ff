#include "cli/FileCommand.h"

namespace tq::cli {

void AddFileCommand(CLI::App&, Commands&, bool&) {}

} // namespace tq::cli
