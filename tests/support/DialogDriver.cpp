/*
 * Finds widgets by the decimal number in their object name and sends them QTest mouse and key
 * events, so input takes the route a user's would. The helpers that take a dialog and a number
 * look the control up with Control, then act on it or read it. A missing target is reported as a
 * test failure. Opening a list or menu is asynchronous, so Choose waits for the list to show and
 * hide, while PickFromSystemMenu leaves a timer polling for the menu.
 */
#include "support/DialogDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tq::test {

QDialog* ActiveDialog(int templateId) {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // A message box in front is the active modal widget and fails this name test, so the dialog
    // beneath it is not returned.
    if (dialog == nullptr || dialog->objectName() != QString::number(templateId) ||
        !dialog->isVisible()) {
        return nullptr;
    }
    return dialog;
}

int FocusedId(QWidget* window) {
    QWidget* focus = window != nullptr ? window->focusWidget() : nullptr;
    // Focus may sit on an unnumbered inner child, so the walk climbs: an unnamed editor inside
    // control "1005" yields 1005. It stops before the window, whose own name may also be a number.
    for (; focus != nullptr && focus != window; focus = focus->parentWidget()) {
        bool ok = false;
        const int id = focus->objectName().toInt(&ok);
        if (ok) {
            return id;
        }
    }
    return 0;
}

void Click(QWidget* widget) {
    // A failed ASSERT leaves just this helper; the calling test runs on.
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void ClickAt(QWidget* widget, int x, int y) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
}

void Click(QWidget* dialog, int id) {
    QWidget* widget = Control(dialog, id);
    ASSERT_NE(widget, nullptr) << "no control " << id;
    Click(widget);
}

void Type(QWidget* dialog, int id, const QString& text) {
    auto* edit = Control<QLineEdit>(dialog, id);
    ASSERT_NE(edit, nullptr) << "no edit field " << id;
    Click(edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // keyClicks with an empty text sends nothing, so the selected old text would stay without the
    // Delete.
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Delete);
    } else {
        QTest::keyClicks(edit, text);
    }
}

void PressKeyIn(QWidget* window, int key, Qt::KeyboardModifiers modifiers) {
    ASSERT_NE(window, nullptr);
    QWidget* focus = window->focusWidget();
    QTest::keyClick(focus != nullptr ? focus : window, Qt::Key(key), modifiers);
}

void Choose(QWidget* dialog, int id, const QString& item) {
    auto* list = Control<QComboBox>(dialog, id);
    ASSERT_NE(list, nullptr) << "no list " << id;
    const int index = list->findText(item, Qt::MatchExactly);
    ASSERT_GE(index, 0) << "no item " << item.toStdString();
    Click(list);
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }, 2000)) << "list " << id;
    // Home gives a known start whatever was selected: index 2 takes Home, Down, Down, Return.
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < index; ++i) {
        QTest::keyClick(view, Qt::Key_Down);
    }
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([view] { return !view->isVisible(); }, 2000)) << "list " << id;
    // Catches keys that landed on another row.
    ASSERT_EQ(list->currentText(), item);
}

QString Text(QWidget* dialog, int id) {
    QWidget* widget = Control(dialog, id);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return edit->text();
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* list = qobject_cast<QComboBox*>(widget)) {
        return list->currentText();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    // ASSERT macros need a void function, so the failure is only recorded and an empty string
    // returned.
    ADD_FAILURE() << "no control with a text: " << id;
    return {};
}

void PickFromSystemMenu(QWidget* window, const QString& text,
                        std::function<void(const QList<QAction*>&, qsizetype)> check) {
    // On the heap because the menu may show after this function has returned; started before the
    // key press so it can also tick inside an event loop the menu runs.
    auto* poll = new QTimer;
    poll->setInterval(2);
    QObject::connect(poll, &QTimer::timeout, [poll, text, check = std::move(check)] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) {
            return;
        }
        // Stopped before check and the click, which could process events and let another tick in.
        // deleteLater keeps the timer, and this lambda with its captures, alive until the call is
        // over.
        poll->stop();
        poll->deleteLater();
        const QList<QAction*> actions = menu->actions();
        qsizetype index = 0;
        // The first entry with exactly this text wins, and any '&' shortcut marker counts as part
        // of it.
        while (index < actions.size() && actions[index]->text() != text) {
            ++index;
        }
        if (index == actions.size()) {
            ADD_FAILURE() << "no entry " << text.toStdString() << " in the system menu";
            menu->close();
            return;
        }
        if (check) {
            check(actions, index);
        }
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(actions[index]).center());
    });
    poll->start();
    PressKeyIn(window, Qt::Key_Space, Qt::AltModifier);
}

// The later passes pick up events posted while the first one ran. Nothing here waits for a timer
// that is not yet due.
void ProcessEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace tq::test
