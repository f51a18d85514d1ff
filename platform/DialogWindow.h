// The window layer's side of a dialog: one window built from a template for one modal run.
// A dialog object (the client) asks it for everything it shows; the window tells the client
// what happens through DialogClient.
#pragma once

#include "DialogControls.h"
#include "DialogTemplate.h"
#include "DialogToolTips.h"
#include "Geometry.h"
#include "Icon.h"
#include "Message.h"
#include "SystemMenu.h"
#include "WindowPainting.h"
#include "WindowTimers.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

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

// A dialog window is the sum of its roles; code that needs one role takes only that one.
class DialogWindow : public DialogControls,
                     public DialogToolTips,
                     public SystemMenu,
                     public WindowTimers,
                     public WindowPainting {
public:
    ~DialogWindow() override = default;

    virtual const DialogTemplate& Template() const = 0;
    virtual void EndDialog(int result) = 0;

    // The window itself.
    virtual bool IsIconic() const = 0;
    virtual Rect ClientRect() const = 0;
    virtual void Invalidate() = 0;
    virtual void SetIcon(const IconResource& icon, bool big) = 0;
    // The window's caption, in the title bar and the task bar.
    virtual void SetCaption(std::string_view caption) = 0;
    // Keeps the window above the other windows of the desktop, or lets it go back among them.
    virtual void SetTopMost(bool topMost) = 0;
    // Files dragged from the desktop may be dropped on the window (DialogClient::WindowDropFiles).
    virtual void DragAcceptFiles(bool accept) = 0;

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

} // namespace tq
