#include "ui/framework/WinApp.h"

#include "platform/MessageBox.h"

namespace tq {

void CWinApp::OnHelp(unsigned context) {
    if (!LaunchHelp(context)) {
        MessageBox("Failed to launch help.", kMsgFailedToLaunchHelp);
    }
}

} // namespace tq
