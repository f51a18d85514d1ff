// A help engine shows a topic of the program's help. The application object is given one (tests
// give it a recording one); without one, the help command says that help could not be launched.
#pragma once

#include <string>

namespace tq {

class HelpEngine {
public:
    virtual ~HelpEngine() = default;
    // Shows the topic; false when no help can be shown.
    virtual bool ShowHelp(const std::string& helpFile, unsigned context) = 0;
};

// The program's help page, "tq-help.html", found by its bare name as the splash picture is (the
// program's folder, then the installation's data folder and the desktop's data folders), opened
// with the desktop's handler for web pages. The page has one topic for every context and the
// help file's name is not used. False when there is no page or the desktop cannot open it.
class DesktopHelpEngine : public HelpEngine {
public:
    bool ShowHelp(const std::string& helpFile, unsigned context) override;
};

// The help page's bare name.
inline constexpr const char* kHelpPageName = "tq-help.html";

} // namespace tq
