// The application object's base: the start-up calls InitInstance; the help command lands in OnHelp.
#pragma once

#include "platform/Application.h"

namespace tq {

class CDialog;

class CWinApp : public ApplicationHost {
public:
    CWinApp() = default;
    ~CWinApp() override = default;

    // The window running as the program's main window, while it runs.
    CDialog* m_pMainWnd = nullptr;

    // Asks the help engine for the topic; "Failed to launch help." when none can be shown.
    void OnHelp(unsigned context) override;
};

inline constexpr unsigned kMsgFailedToLaunchHelp = 0xF107;

} // namespace tq
