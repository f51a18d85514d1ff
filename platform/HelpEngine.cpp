// The help engine seam: this system has no help engine of its own, so the help command finds
// none unless one has been installed (tests install a recording one).
#include "platform/Application.h"

namespace tq {

namespace {
HelpEngine* g_helpEngine = nullptr;
}

void SetHelpEngine(HelpEngine* engine) {
    g_helpEngine = engine;
}

bool LaunchHelp(unsigned context) {
    if (g_helpEngine == nullptr) {
        return false;
    }
    return g_helpEngine->ShowHelp(HelpFilePath(), context);
}

} // namespace tq
