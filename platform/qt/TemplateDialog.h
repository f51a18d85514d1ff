// The Qt window of one dialog run: a QDialog built from a dialog template, and the window layer's
// DialogWindow that the dialog object works it through. It lives from the start of a modal run
// to its end (RunModalDialog makes and destroys it).
#pragma once

#include "platform/DialogWindow.h"
#include "platform/Drawing.h"

#include <QDialog>
#include <QIcon>

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class QComboBox;
class QEventLoop;
class QGroupBox;
class QLabel;
class QPainter;
class QPushButton;

namespace tq::qt {

class CheckBox;
class EditField;
class FileDrops;
class InputRelay;
class ToolTips;
class UpDown;

// One control of the template and the widget that shows it, as the widget of its kind.
struct DialogControl {
    using Typed =
        std::variant<EditField*, QComboBox*, QPushButton*, CheckBox*, QLabel*, QGroupBox*, UpDown*>;

    const ControlTemplate* tmpl = nullptr;
    QWidget* widget = nullptr; // the same widget, for what every kind has
    Typed typed;
    int nameLabel = -1; // index of the label that names this input field, -1 for none
    int nameGroup = -1; // index of the group box around it, -1 for none

    template <class T> void Set(T* kindWidget) {
        typed = kindWidget;
        widget = kindWidget;
    }
    // The widget when the control is of that kind, else null.
    template <class T> T* As() const {
        T* const* found = std::get_if<T*>(&typed);
        return found != nullptr ? *found : nullptr;
    }
};

class TemplateDialog final : public QDialog, public DialogWindow {
public:
    TemplateDialog(const DialogTemplate& dialogTemplate, DialogClient& client, QWidget* owner);
    ~TemplateDialog() override;

    // The modal run (RunModalDialog).
    DialogClient& Client() const { return m_client; }
    bool BuildFailed() const { return m_buildFailed; } // a list to fill is missing
    bool Ended() const { return m_ended; }
    int Result() const { return m_result; }
    void RunLoop();
    void FocusFirstTabStop();

    // What the input relay and the help key need.
    int ControlIdOf(const QWidget* widget) const; // 0: the dialog or an unnumbered control
    QPoint ToClient(const QPoint& globalPos) const;
    bool HasSystemMenu() const;
    void ShowSystemMenu(const QPoint& globalPos);
    // An arrow key on a push button or check box: the focus moves to the next (or previous)
    // control of its group that can take it, wrapping within the group. A label starts a group.
    // False when `from` is not such a control (fields and lists use the arrows themselves).
    bool MoveFocusInGroup(QWidget* from, bool forward);
    void SendSysCommand(unsigned command);
    void SendCommand(int id, Notification code);

    // DialogWindow: the window itself.
    const DialogTemplate& Template() const override { return m_template; }
    void EndDialog(int result) override;
    bool IsIconic() const override;
    Rect ClientRect() const override;
    void Invalidate() override;
    void SetIcon(const IconResource& icon, bool big) override;
    void SetCaption(std::string_view caption) override;
    void SetTopMost(bool topMost) override;
    void DragAcceptFiles(bool accept) override;
    void Post(std::function<void()> work) override;

    // DialogControls (TemplateDialogControls.cpp).
    bool HasControl(int id) const override;
    std::string GetText(int id) const override;
    void SetText(int id, std::string_view text) override;
    void SelectAllText(int id) override;
    void SetFocus(int id) override;
    int FocusedControl() const override;
    std::string AccessibleName(int id) const override;
    int ListCount(int id) const override;
    std::string ListItemText(int id, int index) const override;
    int ListSelection(int id) const override;
    void SetListSelection(int id, int index) override;
    int GetCheck(int id) const override;
    void SetCheck(int id, int state) override;
    void SetUpDownRange(int id, int lower, int upper) override;
    void SetUpDownPos(int id, int pos) override;
    int UpDownPos(int id) const override;

    // DialogToolTips.
    void SetToolTipDelay(int milliseconds) override;
    void ActivateToolTips(bool active) override;
    void AddToolTip(int control, std::string_view text) override;
    void RelayToolTipEvent(const Message& message) override;
    void SetAccessibleName(int control, std::string_view name) override;
    void SetAccessibleDescription(int control, std::string_view description) override;

    // SystemMenu.
    void AppendSystemMenuSeparator() override;
    void AppendSystemMenuItem(unsigned command, std::string_view text) override;
    void AppendSystemSubmenuItem(std::string_view submenu, unsigned command,
                                 std::string_view text) override;
    void CheckSystemMenuItem(unsigned command, bool checked) override;
    void DefaultSysCommand(unsigned command) override;

    // WindowTimers.
    unsigned SetTimer(unsigned id, unsigned milliseconds) override;
    bool KillTimer(unsigned id) override;

    // WindowPainting (TemplateDialogPaint.cpp).
    CDC* PaintDC() override;
    void EraseIconBackground() override;
    void DrawIcon(int x, int y, const IconResource& icon) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Construction (TemplateDialogBuild.cpp).
    void SetUpFrame(QWidget* owner);
    void BuildControls();
    void BindUpDowns();
    void FillLists();
    void NameInputFields();
    void SetTabOrder();
    QRect PixelRect(const ControlTemplate& control) const;
    void Notify(int id, Notification code);

    const DialogControl* Find(int id) const;
    template <class T> T* FindAs(int id) const; // the control's widget when it is of that kind
    void ApplyAccessibleName(DialogControl& field);
    void UpdateAccessibleNames(int labelOrGroupIndex);

    const DialogTemplate& m_template;
    DialogClient& m_client;
    std::vector<DialogControl> m_controls; // template order
    QPoint m_clientOrigin;                 // inside the frame this window draws itself
    QSize m_clientSize;

    bool m_buildFailed = false;

    // The modal loop.
    QEventLoop* m_loop = nullptr;
    bool m_ended = false;
    int m_result = 0;
    bool m_closing = false;

    // Set while the window changes a control itself, so that no user notification is sent.
    bool m_settingControl = false;

    std::unique_ptr<InputRelay> m_relay;
    std::unique_ptr<ToolTips> m_toolTips;
    std::unique_ptr<FileDrops> m_fileDrops; // while the window accepts dropped files

    // Painting: the painter of the paint in progress, shared by every context asked for.
    QPainter* m_painter = nullptr;
    std::unique_ptr<CDC> m_paintDC;

    std::map<unsigned, int> m_timers; // our timer number -> Qt's timer id

    struct MenuEntry {
        unsigned command; // 0 for a separator
        std::string text;
        bool checkable = false;
        bool checked = false;
        std::string submenu; // empty: an entry of the menu itself
    };
    std::vector<MenuEntry> m_menuEntries;
    bool m_menuOpen = false;

    // The icon decoded from m_iconResource (IconOf).
    const QIcon& IconOf(const IconResource& icon);
    const IconResource* m_iconResource = nullptr;
    QIcon m_icon;
};

} // namespace tq::qt
