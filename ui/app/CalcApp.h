// The application object: runs the calculator window modally and then lets the program end.
#pragma once

#include "ui/framework/WinApp.h"

namespace tq {

class CCalcApp : public CWinApp {
public:
    CCalcApp() = default;

    // Runs the calculator window; always false, so the start-up enters no loop of its own.
    bool InitInstance() override;
};

// The program's one application object, constructed before the start-up runs.
extern CCalcApp theApp;

} // namespace tq
