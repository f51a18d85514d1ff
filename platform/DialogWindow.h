// The window layer's side of a dialog: one window built from a template for one modal run.
// A dialog object (the client) asks it for everything it shows; the window tells the client
// what happens through DialogClient.
#pragma once

#include "DialogTemplate.h"
#include "Geometry.h"
#include "Icon.h"
#include "Message.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

class CDC;
class DialogWindow;

// What a dialog object answers while its window runs. The window layer calls nothing else of it.
class DialogClient {
public:
    virtual ~DialogClient() = default;

    // The window and its controls exist, the lists hold their items, nothing is shown yet.
    // Return true to have the focus put on the first tab stop.
    virtual bool WindowInit(DialogWindow& window) = 0;
    // A command: a control's notification, the default button (Enter), or the cancel command
    // (Escape, the close box, Alt+F4, the system menu's Close) as IDCANCEL with
    // Notification::Command.
    virtual void WindowCommand(int id, Notification code) = 0;
    virtual void WindowSysCommand(unsigned command) = 0;
    virtual void WindowPaint() = 0; // inside the paint: DialogWindow::PaintDC() is valid
    virtual void WindowTimer(unsigned id) = 0;
    virtual void WindowLButtonDown(Point client) = 0;
    // Every keyboard and mouse message for the dialog, its controls and the windows it owns,
    // before the window acts on it. Return true to swallow it.
    virtual bool WindowPreTranslate(const Message& message) = 0;
    // Files dropped on the window (anywhere on it, its fields included) while it accepts them,
    // as paths in the order the desktop gave them. It comes after the drop has finished, so a
    // modal run may start from it.
    virtual void WindowDropFiles(const std::vector<std::string>& paths) = 0;
    // The window is about to go; control wrappers must let go of it.
    virtual void WindowDestroyed() = 0;
};

class DialogWindow {
public:
    virtual ~DialogWindow() = default;

    virtual const DialogTemplate& Template() const = 0;
    virtual void EndDialog(int result) = 0;

    // Controls, by their number.
    virtual bool HasControl(int id) const = 0;
    virtual std::string GetText(int id) const = 0;
    virtual void SetText(int id, std::string_view text) = 0;
    virtual void SelectAllText(int id) = 0; // an edit field: select from 0 to the end
    virtual void SetFocus(int id) = 0;
    virtual int FocusedControl() const = 0; // 0 when no numbered control has the focus

    virtual int ListCount(int id) const = 0;
    virtual std::string ListItemText(int id, int index) const = 0;
    virtual int ListSelection(int id) const = 0;          // -1 for none
    virtual void SetListSelection(int id, int index) = 0; // -1 or out of range: none
    virtual int GetCheck(int id) const = 0;               // 0, 1 or 2
    virtual void SetCheck(int id, int state) = 0;

    virtual void SetUpDownRange(int id, int lower, int upper) = 0;
    virtual void SetUpDownPos(int id, int pos) = 0;
    virtual int UpDownPos(int id) const = 0;

    // Tool-tips of this window: each tool is a control's window as a whole.
    virtual void SetToolTipDelay(int milliseconds) = 0;
    virtual void ActivateToolTips(bool active) = 0;
    virtual void AddToolTip(int control, std::string_view text) = 0;
    virtual void RelayToolTipEvent(const Message& message) = 0;
    // What a screen reader calls a control whose text does not say what it does (a button "X").
    // A control's tool-tip is its description there.
    virtual void SetAccessibleName(int control, std::string_view name) = 0;

    // The window itself.
    virtual bool IsIconic() const = 0;
    virtual Rect ClientRect() const = 0;
    virtual void Invalidate() = 0;
    virtual void SetIcon(const IconResource& icon, bool big) = 0;
    virtual void AppendSystemMenuSeparator() = 0;
    virtual void AppendSystemMenuItem(unsigned command, std::string_view text) = 0;
    // An entry shown with a check mark while `checked`; it can be checked from the start.
    virtual void CheckSystemMenuItem(unsigned command, bool checked) = 0;
    // Keeps the window above the other windows of the desktop, or lets it go back among them.
    virtual void SetTopMost(bool topMost) = 0;
    virtual void DefaultSysCommand(unsigned command) = 0; // move, size, minimise, restore, close
    // Files dragged from the desktop may be dropped on the window (DialogClient::WindowDropFiles).
    virtual void DragAcceptFiles(bool accept) = 0;

    // Timers by identifier; setting one that runs replaces it. SetTimer returns 0 on failure.
    virtual unsigned SetTimer(unsigned id, unsigned milliseconds) = 0;
    virtual bool KillTimer(unsigned id) = 0;

    // Painting: only between the start and the end of OnPaint. The paint context and any device
    // context of the same window share one painter.
    virtual CDC* PaintDC() = 0;
    virtual void EraseIconBackground() = 0;
    virtual void DrawIcon(int x, int y, const IconResource& icon) = 0;

    // Runs work once the current message has been handled (for instance a modal run that must
    // not start inside a paint).
    virtual void Post(std::function<void()> work) = 0;
};

// Runs a dialog modally: builds the window from the template, centres it over its owner (the active
// program window) or the work area, disables the owner, runs a nested loop until EndDialog,
// destroys the window, re-enables and activates the owner. Returns the EndDialog result, or -1 when
// the window could not be made. The toolkit runs no loop inside a paint: a run asked for during a
// paint is refused with -1, so a paint handler posts it instead (DialogWindow::Post).
int RunModalDialog(const DialogTemplate& dialogTemplate, DialogClient& client);

// Standard command and result numbers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// System commands (low four bits are the window system's own).
inline constexpr unsigned SC_SIZE = 0xF000;
inline constexpr unsigned SC_MOVE = 0xF010;
inline constexpr unsigned SC_MINIMIZE = 0xF020;
inline constexpr unsigned SC_MAXIMIZE = 0xF030;
inline constexpr unsigned SC_CLOSE = 0xF060;
inline constexpr unsigned SC_RESTORE = 0xF120;

} // namespace tq
