// A help engine shows a topic of the program's help file. This system has none of its own: the
// application object is given one where there is one (tests give it a recording one).
#pragma once

#include <string>

namespace tq {

class HelpEngine {
public:
    virtual ~HelpEngine() = default;
    // Shows the topic; false when no help can be shown.
    virtual bool ShowHelp(const std::string& helpFile, unsigned context) = 0;
};

} // namespace tq
