#include "ui/framework/Dialog.h"

#include "platform/MessageBox.h"
#include "ui/framework/DataExchange.h"

#include <algorithm>
#include <new>

namespace tq {

namespace {

// Marks an exchange in progress and restores the previous mark however it ends.
class ExchangeScope {
public:
    explicit ExchangeScope(bool& inExchange) : m_flag(inExchange), m_previous(inExchange) {
        m_flag = true;
    }
    ~ExchangeScope() { m_flag = m_previous; }
    ExchangeScope(const ExchangeScope&) = delete;
    ExchangeScope& operator=(const ExchangeScope&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

} // namespace

// The object makes no window here: dialog objects may be static and built before the toolkit.
CDialog::CDialog(const DialogTemplate& dialogTemplate) : m_template(dialogTemplate) {}

CDialog::~CDialog() = default;

int CDialog::DoModal() {
    if (m_window != nullptr) {
        return -1; // already running
    }
    return RunModalDialog(m_template, *this);
}

void CDialog::EndDialog(int result) {
    if (m_window != nullptr) {
        m_window->EndDialog(result);
    }
}

bool CDialog::UpdateData(bool saveAndValidate) {
    // While the exchange runs (its message boxes included) the controls' own notifications are
    // dropped: a load that sets a field's text must not look like the user's edit.
    ExchangeScope scope(m_inExchange);
    CDataExchange dx(*this, saveAndValidate);
    try {
        DoDataExchange(dx);
    } catch (const std::bad_alloc&) {
        try {
            MessageBox(kMsgOutOfMemory.text, kMsgOutOfMemory.id);
        } catch (const std::bad_alloc&) {
        }
        return false;
    }
    return !dx.Failed();
}

bool CDialog::OnInitDialog() {
    // The window layer has filled the lists from the template already; then the first load.
    if (!UpdateData(false)) {
        EndDialog(-1);
        return false;
    }
    return true;
}

void CDialog::DoDataExchange(CDataExchange& /*dx*/) {}

void CDialog::OnOK() {
    if (UpdateData(true)) {
        EndDialog(IDOK);
    }
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

bool CDialog::PreTranslateMessage(const Message& /*message*/) {
    return false;
}

void CDialog::OnSysCommand(unsigned command) {
    if (m_window != nullptr) {
        m_window->DefaultSysCommand(command);
    }
}

void CDialog::OnPaint() {}

void CDialog::OnTimer(unsigned /*id*/) {}

void CDialog::OnLButtonDown(Point /*client*/) {}

void CDialog::OnDropFiles(const std::vector<std::string>& /*paths*/) {}

void CDialog::OnCommand(int id, Notification code) {
    if (code != Notification::Clicked && code != Notification::Command) {
        return;
    }
    if (id == IDOK) {
        OnOK();
    } else if (id == IDCANCEL) {
        OnCancel();
    }
}

void CDialog::WindowDropFiles(const std::vector<std::string>& paths) {
    OnDropFiles(paths);
}

bool CDialog::WindowInit(DialogWindow& window) {
    m_window = &window;
    return OnInitDialog();
}

void CDialog::WindowCommand(int id, Notification code) {
    // Keyboard, menu and close commands still arrive during an exchange; notifications sent by
    // the dialog's own controls do not, and are not kept for later either.
    if (m_inExchange && code != Notification::Command) {
        return;
    }
    OnCommand(id, code);
}

void CDialog::WindowSysCommand(unsigned command) {
    OnSysCommand(command);
}

void CDialog::WindowPaint() {
    OnPaint();
}

void CDialog::WindowTimer(unsigned id) {
    OnTimer(id);
}

void CDialog::WindowLButtonDown(Point client) {
    OnLButtonDown(client);
}

bool CDialog::WindowPreTranslate(const Message& message) {
    return PreTranslateMessage(message);
}

void CDialog::DetachAtEnd(CWnd& wrapper) {
    if (std::find(m_attached.begin(), m_attached.end(), &wrapper) == m_attached.end()) {
        m_attached.push_back(&wrapper);
    }
}

void CDialog::OnDestroy() {}

void CDialog::WindowDestroyed() {
    OnDestroy();
    // Every run attaches its wrappers anew at its first exchange.
    for (CWnd* wrapper : m_attached) {
        wrapper->Detach();
    }
    m_attached.clear();
    m_window = nullptr;
}

} // namespace tq
