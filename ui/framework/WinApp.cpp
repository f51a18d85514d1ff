/*
 * Passes help requests to the engine, reporting failure in a message box.
 */
#include "ui/framework/WinApp.h"

#include "platform/MessageBox.h"

namespace tq {

void CWinApp::OnHelp(unsigned context) {
    // The null test must come first: no engine is set by default.
    if (m_helpEngine == nullptr || !m_helpEngine->ShowHelp(HelpFilePath(), context)) {
        MessageBox("Failed to launch help.", kMsgFailedToLaunchHelp);
    }
}

} // namespace tq
