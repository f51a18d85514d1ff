// Drives the program's dialogs as a user would, through real widgets and real key and mouse
// events: find a dialog and its controls by number, type, click, choose, answer message boxes,
// and act inside a modal run from a queued step.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QDialog;

namespace tq {
class CDialog;
}

namespace tq::test {

// A fresh settings folder for one test (XDG_CONFIG_HOME), with tq.ini written beforehand. The
// default text keeps the first-run splash away.
class SettingsFolder {
public:
    explicit SettingsFolder(const std::string& iniText = "[TQ]\nSplashOn=1\n");
    ~SettingsFolder();
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    QString IniPath() const;
    std::string IniText() const; // empty when there is no file

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};

// The innermost modal window when it is a dialog of this template, else null.
QDialog* ActiveDialog(int templateId);

// A control of the dialog by its number; null when the dialog has none.
template <class W> W* Control(QWidget* dialog, int id) {
    if (dialog == nullptr) {
        return nullptr;
    }
    // An owned dialog is a child object of its owner: keep to the controls of this window.
    for (W* widget : dialog->findChildren<W*>(QString::number(id))) {
        if (widget->window() == dialog) {
            return widget;
        }
    }
    return nullptr;
}
QWidget* ControlWidget(QWidget* dialog, int id);

// What a user does.
void Click(QWidget* widget);                             // left button at the widget's centre
void ClickAt(QWidget* widget, int x, int y);             // left button at a point of the widget
void Click(QWidget* dialog, int id);                     // the control with that number
void Type(QWidget* dialog, int id, const QString& text); // click, select all, type (or delete)
void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A key where the window's focus is (the window itself when no control has it).
void PressKeyIn(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Clicks the list open and picks the item with the keys; the list keeps the focus.
void Choose(QWidget* dialog, int id, const QString& item);
QString Text(QWidget* dialog, int id); // a field's, label's or list's text
// Number of the window's focus control (it has the focus while the window is active); 0: none.
int FocusedId(QWidget* window);

// Answers every message box that opens while it lives, pressing its OK button, and keeps what
// each one said.
class MessageBoxAnswerer {
public:
    struct Box {
        QString text;
        QString caption;
    };
    MessageBoxAnswerer();
    const std::vector<Box>& Boxes() const { return m_boxes; }
    std::vector<QString> Texts() const;

private:
    void Poll();
    QTimer m_timer;
    std::vector<Box> m_boxes;
};

// Runs `step` once a dialog of the template is the innermost modal window, inside its modal loop.
// A step must end its dialog; one that does not is reported and its dialog is cancelled.
void WhenOpen(int templateId, std::function<void(QDialog*)> step);

// Runs the dialog object modally with `script` acting inside it; DoModal's result.
int RunScript(CDialog& dialog, int templateId, std::function<void(QDialog*)> script);

// Lets queued work run (a posted call, a repaint) without sleeping.
void ProcessEvents();

} // namespace tq::test
