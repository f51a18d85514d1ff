// Wrappers through which a dialog's own code works one of its controls. A wrapper is attached to
// a control by number during a run of the dialog and lets go when the dialog's window goes.
#pragma once

#include <string_view>

namespace tq {

class DialogControls;
class DialogToolTips;
class DialogWindow;
struct Message;

class CWnd {
public:
    bool IsAttached() const { return m_window != nullptr; }
    void Attach(DialogControls& window, int id) {
        m_window = &window;
        m_id = id;
    }
    void Detach() {
        m_window = nullptr;
        m_id = 0;
    }
    int GetDlgCtrlID() const { return m_id; }

protected:
    DialogControls* m_window = nullptr;
    int m_id = 0;
};

class CSpinButtonCtrl : public CWnd {
public:
    void SetRange(int lower, int upper);
    void SetPos(int pos);
    int GetPos() const;
};

class CButton : public CWnd {
public:
    void SetCheck(int state);
    int GetCheck() const;
};

// The tool-tips of one dialog window: created when the window opens, relayed every message. It
// is attached with the number 0 like a control wrapper, so that it lets go with the others.
class CToolTipCtrl : public CWnd {
public:
    bool Create(DialogWindow& owner);
    void SetDelayTimeAutomatic(int milliseconds);
    void Activate(bool active);
    void AddTool(int control, std::string_view text);
    void RelayEvent(const Message& message);

private:
    DialogToolTips* ToolTips() const { return IsAttached() ? m_toolTips : nullptr; }
    DialogToolTips* m_toolTips = nullptr;
};

} // namespace tq
