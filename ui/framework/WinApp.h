// The application object's base: the start-up calls InitInstance; the help command lands in OnHelp.
#pragma once

#include "platform/Application.h"
#include "platform/HelpEngine.h"

namespace tq {

class CDialog;

class CWinApp : public ApplicationHost {
public:
    CWinApp() = default;
    ~CWinApp() override = default;

    // The window running as the program's main window, while it runs.
    CDialog* m_pMainWnd = nullptr;

    // The engine the help command asks; null (the default) for none.
    void SetHelpEngine(HelpEngine* engine) { m_helpEngine = engine; }

    // Asks the help engine for the topic in HelpFilePath(); "Failed to launch help." when there
    // is no engine or it can't show the topic.
    void OnHelp(unsigned context) override;

private:
    HelpEngine* m_helpEngine = nullptr;
};

inline constexpr unsigned kMsgFailedToLaunchHelp = 0xF107;

} // namespace tq
