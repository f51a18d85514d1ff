// The dialog base of the system's windows. A dialog object lives longer than its window: the window
// is made at each DoModal and destroyed when it returns, while the object and its record stay.
//
// How a request flows: the window layer reports a command (OnCommand) -> the dialog's handler table
// picks the handler by control number -> the handler saves the fields into its record
// (UpdateData(true), running the dialog's exchange list), works on the record, and loads it back
// (UpdateData(false)).
#pragma once

#include "platform/Controls.h"
#include "platform/DialogWindow.h"

#include <span>
#include <string>
#include <vector>

namespace tq {

class CDataExchange;

class CDialog : private DialogClient {
public:
    explicit CDialog(const DialogTemplate& dialogTemplate);
    ~CDialog() override;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Runs the dialog modally; IDOK, IDCANCEL, another EndDialog result, or -1 when it could not
    // open.
    int DoModal();
    void EndDialog(int result);

    // Runs the exchange list: true saves the controls into the record, false loads the record into
    // the controls. Returns false when an entry failed (after its message has been shown).
    bool UpdateData(bool saveAndValidate = true);

    const DialogTemplate& Template() const { return m_template; }
    // The window of the current run; null while the dialog is not running.
    DialogWindow* Window() const { return m_window; }

protected:
    // Overridables: the run calls these at its opening, on OK and Cancel, and per message.
    virtual bool OnInitDialog(); // the framework's opening: a load; -1 when it fails
    virtual void DoDataExchange(CDataExchange& dx);
    virtual void OnOK();     // a save, then the end with IDOK if it succeeded
    virtual void OnCancel(); // the end with IDCANCEL, no exchange
    virtual bool PreTranslateMessage(const Message& message);
    virtual void OnSysCommand(unsigned command); // default: the window layer's
    virtual void OnPaint();                      // default painting
    virtual void OnTimer(unsigned id);
    virtual void OnLButtonDown(Point client);
    virtual void OnDropFiles(const std::vector<std::string>& paths); // default: nothing
    // The window is going (the run has ended); Window() is still valid. Default: nothing.
    virtual void OnDestroy();
    // Commands by control number: the default handles IDOK and IDCANCEL; a dialog with handlers
    // of its own looks them up in its table (see Dispatch) and falls back to this.
    virtual void OnCommand(int id, Notification code);

    // A wrapper that the dialog's own opening code attached (its tool-tips) lets go of the
    // window when the run ends, as the exchange's attachments do.
    void DetachAtEnd(CWnd& wrapper);

    // One row of a dialog's handler table.
    template <class D> struct Handler {
        int id;
        Notification code;
        void (D::*handler)();
    };
    template <class D>
    static bool Dispatch(D& dialog, std::span<const Handler<D>> table, int id, Notification code) {
        // A button's click and a keyboard command for it (Enter on the default button) reach a
        // dialog with the same code, as the window system gives both.
        if (code == Notification::Command) {
            code = Notification::Clicked;
        }
        for (const Handler<D>& row : table) {
            if (row.id == id && row.code == code) {
                (dialog.*row.handler)();
                return true;
            }
        }
        return false;
    }

private:
    // DialogClient: the window layer's calls, forwarded to the overridables above. Commands from
    // the dialog's own controls are dropped while an exchange runs.
    bool WindowInit(DialogWindow& window) override;
    void WindowCommand(int id, Notification code) override;
    void WindowSysCommand(unsigned command) override;
    void WindowPaint() override;
    void WindowTimer(unsigned id) override;
    void WindowLButtonDown(Point client) override;
    void WindowDropFiles(const std::vector<std::string>& paths) override;
    bool WindowPreTranslate(const Message& message) override;
    void WindowDestroyed() override;

    const DialogTemplate& m_template;
    DialogWindow* m_window = nullptr;
    bool m_inExchange = false;
    std::vector<CWnd*> m_attached; // wrappers attached in this run, detached at its end
    friend class CDataExchange;
};

} // namespace tq
