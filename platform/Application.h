// The running program as the window layer knows it: the names derived from its file, and the
// start-up that hands control to the program's application object.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tq {

// Names derived from the program file's path.
std::string ApplicationNameFromPath(std::string_view programPath);
std::string HelpPathFromPath(std::string_view programPath);

// The application name (caption of every message box) and the help path of this run.
const std::string& ApplicationName();
const std::string& HelpFilePath();
// Derives both from the program file's path; the start-up calls it (tests may too).
void SetProgramPath(std::string_view programPath);

// What the program supplies to the start-up.
class ApplicationHost {
public:
    virtual ~ApplicationHost() = default;
    virtual bool InitInstance() = 0; // runs the program; its result decides nothing more here
    virtual void
    OnHelp(unsigned context) = 0; // the help command, with the context of the window in front
};

// The id of the program's desktop entry (its file name without ".desktop"): the desktop matches
// the program's windows to the entry and its icon by it. Set before RunApplication.
void SetDesktopId(std::string_view id);

// Creates the toolkit's application, derives the names from argv[0] (the program's own file),
// installs the help key and calls host.InitInstance(). Returns the exit status (0).
int RunApplication(ApplicationHost& host, int argc, char** argv);

// The words of the command line after the program's name, less the toolkit's own options
// (such as -platform); empty before RunApplication.
const std::vector<std::string>& ProgramArguments();

// Context numbers of the help command.
inline constexpr unsigned kHelpDialogBase = 0x20000;  // + template number
inline constexpr unsigned kHelpMessageBase = 0x30000; // + string number

} // namespace tq
