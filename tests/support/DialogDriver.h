// Drives the program's dialogs as a user would, through real widgets and real key and mouse
// events: find a dialog and its controls by number, see where the focus is, type, click, choose.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QDialog;

namespace tq::test {

// The innermost modal window when it is a dialog of this template, else null.
QDialog* ActiveDialog(int templateId);

// A control of the dialog by its number; null when the dialog has none (or none of that type).
template <class W = QWidget> W* Control(QWidget* dialog, int id) {
    if (dialog == nullptr) {
        return nullptr;
    }
    // An owned dialog is a child object of its owner: keep to the controls of this window.
    for (QWidget* widget : dialog->findChildren<QWidget*>(QString::number(id))) {
        if (widget->window() == dialog) {
            return dynamic_cast<W*>(widget);
        }
    }
    return nullptr;
}

// Number of the control that has the window's focus (it has the keyboard while the window is
// active), or of the numbered control the focus widget belongs to; 0 for none.
int FocusedId(QWidget* window);

// What a user does.
void Click(QWidget* widget);                             // left button at the widget's centre
void ClickAt(QWidget* widget, int x, int y);             // left button at a point of the widget
void Click(QWidget* dialog, int id);                     // the control with that number
void Type(QWidget* dialog, int id, const QString& text); // click, select all, type (or delete)
// A key where the window's focus is (the window itself when no control has it).
void PressKeyIn(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Clicks the list open and picks the item with the keys; the list keeps the focus.
void Choose(QWidget* dialog, int id, const QString& item);
QString Text(QWidget* dialog, int id); // a field's, label's or list's text
// Opens the window's system menu with Alt+Space and, once it shows, clicks the entry with this
// text; `check` sees the menu's entries and the index of that one first. An entry that is not
// there is reported and the menu closed.
void PickFromSystemMenu(QWidget* window, const QString& text,
                        std::function<void(const QList<QAction*>&, qsizetype)> check = {});

// Lets queued work run (a posted call, a repaint) without sleeping.
void ProcessEvents();

} // namespace tq::test
