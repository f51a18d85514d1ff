// Control wrappers: each forwards to the dialog window it is attached to. A wrapper that is not
// attached (its dialog is not running) does nothing and reads as 0.
#include "platform/Controls.h"

#include "platform/DialogWindow.h"
#include "platform/Message.h"

namespace tq {

void CSpinButtonCtrl::SetRange(int lower, int upper) {
    if (m_window != nullptr) {
        m_window->SetUpDownRange(m_id, lower, upper);
    }
}

void CSpinButtonCtrl::SetPos(int pos) {
    if (m_window != nullptr) {
        m_window->SetUpDownPos(m_id, pos);
    }
}

int CSpinButtonCtrl::GetPos() const {
    return m_window != nullptr ? m_window->UpDownPos(m_id) : 0;
}

void CButton::SetCheck(int state) {
    if (m_window != nullptr) {
        m_window->SetCheck(m_id, state);
    }
}

int CButton::GetCheck() const {
    return m_window != nullptr ? m_window->GetCheck(m_id) : 0;
}

// Creating the tool-tips again for a later run of the same dialog re-attaches them.
bool CToolTipCtrl::Create(DialogWindow& owner) {
    Attach(owner, 0);
    m_toolTips = &owner;
    return true;
}

void CToolTipCtrl::SetDelayTimeAutomatic(int milliseconds) {
    if (DialogToolTips* tips = ToolTips()) {
        tips->SetToolTipDelay(milliseconds);
    }
}

void CToolTipCtrl::Activate(bool active) {
    if (DialogToolTips* tips = ToolTips()) {
        tips->ActivateToolTips(active);
    }
}

void CToolTipCtrl::AddTool(int control, std::string_view text) {
    if (DialogToolTips* tips = ToolTips()) {
        tips->AddToolTip(control, text);
    }
}

void CToolTipCtrl::RelayEvent(const Message& message) {
    if (DialogToolTips* tips = ToolTips()) {
        tips->RelayToolTipEvent(message);
    }
}

} // namespace tq
