/*
 * Runs the program once: sets up the command line, parses it, runs the chosen subcommand's action
 * and returns the exit code. The Add functions come before the parse, as they register the
 * subcommands, their actions and the shared json switch. The parser reports version, help and
 * usage errors by exceptions, which return before any action runs.
 */
#include "cli/Run.h"

#include "cli/Arguments.h"
#include "cli/Calculators.h"
#include "cli/Command.h"
#include "cli/FileCommand.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <string>
#include <vector>

#ifndef TQ_VERSION
#define TQ_VERSION "0"
#endif

namespace tq::cli {

namespace {

constexpr const char* kProgram = "tq-calc";

std::string SubcommandNames(const CLI::App& app) {
    std::string names;
    // The empty filter makes CLI11 return every registered subcommand; without an argument, as in
    // ReportUsageError, it returns only those found on the command line.
    for (const CLI::App* command : app.get_subcommands({})) {
        if (!names.empty()) {
            names += ", ";
        }
        names += command->get_name();
    }
    return names;
}

// The usage error's message: what was wrong, then how the command is used.
void ReportUsageError(const CLI::App& app, const CLI::ParseError& error, std::ostream& err) {
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    if (chosen.empty()) {
        const std::vector<std::string> left = app.remaining();
        // rfind from position 0 is a prefix test. A left-over word such as "bmp" is named as no
        // subcommand, while a left-over option gets the parser's own message.
        if (!left.empty() && left.front().rfind('-', 0) != 0) {
            err << kProgram << ": '" << left.front() << "' is not a subcommand\n";
        } else {
            err << kProgram << ": " << error.what() << "\n";
        }
        err << "allowed subcommands: " << SubcommandNames(app) << "\n"
            << "Run '" << kProgram << " --help' for more.\n";
        return;
    }
    // Once a subcommand was recognised, the message shows its usage line instead of the list of
    // subcommands.
    const CLI::App& command = *chosen.front();
    const std::string name = std::string{kProgram} + " " + command.get_name();
    err << kProgram << ": " << command.get_name() << ": " << error.what() << "\n"
        << CLI::Formatter{}.make_usage(&command, name) << "Run '" << name << " --help' for more.\n";
}

} // namespace

int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Tempo, pitch, delay and sample-size figures for musicians, and the tempo of "
                 "sample files: the calculators of Tempolar on the command line.",
                 kProgram};
    app.set_version_flag("--version", std::string{kProgram} + " " + TQ_VERSION);
    // Exactly one subcommand is required, which is why the loop over commands can stop at the
    // first match.
    app.require_subcommand(1);

    bool json = false;
    AddJsonFlag(app, json);
    Commands commands;
    AddCalculatorCommands(app, commands, json);
    AddFileCommand(app, commands, json);

    try {
        // CLI11 takes the arguments last first.
        std::vector<std::string> args = NegativeNumbersSpelledOut(argc, argv);
        std::reverse(args.begin(), args.end());
        app.parse(args);
    } catch (const CLI::CallForVersion& version) {
        // CallForVersion is itself a ParseError, so its handler must stand before the general one.
        out << version.what() << "\n";
        return kExitOk;
    } catch (const CLI::ParseError& error) {
        // A call for help arrives as an exception too, but with the success code; app.exit then
        // prints the help to out.
        if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            // --help or --version.
            return app.exit(error, out, err);
        }
        ReportUsageError(app, error, err);
        return kExitUsage;
    }

    int code = kExitUsage;
    for (const Command& command : commands) {
        if (command.app->parsed()) {
            code = command.action(Output{out, err, json});
            break;
        }
    }
    // Buffered output may fail only when it is flushed, on a full disk for example, so the stream
    // is tested afterwards. A failed write overrides the code the action returned, so a caller
    // does not take cut-off output for a success.
    out.flush();
    if (!out) {
        err << kProgram << ": cannot write the output\n";
        return kExitFailed;
    }
    return code;
}

} // namespace tq::cli
