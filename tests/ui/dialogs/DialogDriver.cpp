/*
 * Drives dialogs through synthetic Qt mouse and key events, and gives each test a settings folder
 * by redirecting XDG_CONFIG_HOME while a SettingsFolder lives. A modal run blocks its caller, so
 * code that acts inside one hangs on timers, which the dialog's own event loop fires: WhenOpen
 * polls for a dialog, MessageBoxAnswerer for message boxes. Controls and dialogs are found by
 * object name, which holds their number in decimal.
 */
#include "DialogDriver.h"

#include "ui/framework/Dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tq::test {

SettingsFolder::SettingsFolder(const std::string& iniText)
    : m_previous(qgetenv("XDG_CONFIG_HOME")),
      m_hadPrevious(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
    // The member initialisers have already saved the old value, so it can be put back after this
    // overwrites it.
    qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
    // With an empty text no file is created, so a test can start without any tq.ini.
    if (!iniText.empty()) {
        QFile file(IniPath());
        if (file.open(QIODevice::WriteOnly)) {
            file.write(iniText.data(), qint64(iniText.size()));
        }
    }
}

SettingsFolder::~SettingsFolder() {
    // qgetenv gives an empty array both for an unset variable and for an empty one; the flag keeps
    // the two apart.
    if (m_hadPrevious) {
        qputenv("XDG_CONFIG_HOME", m_previous);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
}

QString SettingsFolder::IniPath() const {
    return m_dir.filePath(QStringLiteral("tq.ini"));
}

std::string SettingsFolder::IniText() const {
    QFile file(IniPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

QDialog* ActiveDialog(int templateId) {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || dialog->objectName() != QString::number(templateId) ||
        !dialog->isVisible()) {
        return nullptr;
    }
    return dialog;
}

QWidget* ControlWidget(QWidget* dialog, int id) {
    return Control<QWidget>(dialog, id);
}

void Click(QWidget* widget) {
    // A failed ASSERT returns from this helper only; the calling test records the failure and goes
    // on.
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void ClickAt(QWidget* widget, int x, int y) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
}

void Click(QWidget* dialog, int id) {
    QWidget* widget = ControlWidget(dialog, id);
    ASSERT_NE(widget, nullptr) << "no control " << id;
    Click(widget);
}

void Type(QWidget* dialog, int id, const QString& text) {
    auto* edit = Control<QLineEdit>(dialog, id);
    ASSERT_NE(edit, nullptr) << "no edit field " << id;
    Click(edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // keyClicks with an empty text sends no key, so the selected old text would stay; Delete
    // removes it.
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Delete);
    } else {
        QTest::keyClicks(edit, text);
    }
}

void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

void PressKeyIn(QWidget* window, int key, Qt::KeyboardModifiers modifiers) {
    ASSERT_NE(window, nullptr);
    // focusWidget still names the window's focus child while the window is inactive.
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
    // Home makes the start independent of the current item; index 2 is then reached with two
    // Downs.
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < index; ++i) {
        QTest::keyClick(view, Qt::Key_Down);
    }
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([view] { return !view->isVisible(); }, 2000)) << "list " << id;
    ASSERT_EQ(list->currentText(), item);
}

QString Text(QWidget* dialog, int id) {
    QWidget* widget = ControlWidget(dialog, id);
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
    ADD_FAILURE() << "no control with a text: " << id;
    return {};
}

int FocusedId(QWidget* window) {
    QWidget* focus = window != nullptr ? window->focusWidget() : nullptr;
    if (focus == nullptr) {
        return 0;
    }
    bool ok = false;
    // A focused control whose name is not a number gives 0, the same as no focus.
    const int id = focus->objectName().toInt(&ok);
    return ok ? id : 0;
}

MessageBoxAnswerer::MessageBoxAnswerer() {
    m_timer.setInterval(2);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start();
}

std::vector<QString> MessageBoxAnswerer::Texts() const {
    std::vector<QString> texts;
    for (const Box& box : m_boxes) {
        texts.push_back(box.text);
    }
    return texts;
}

void MessageBoxAnswerer::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
        return;
    }
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    if (ok == nullptr) {
        ADD_FAILURE() << "a message box without an OK button";
        box->done(0);
        return;
    }
    // Recorded before the click, because the click closes the box.
    m_boxes.push_back({box->text(), box->windowTitle()});
    Click(ok);
}

void WhenOpen(int templateId, std::function<void(QDialog*)> step) {
    auto* poll = new QTimer;
    poll->setInterval(1);
    auto waited = std::make_shared<QElapsedTimer>();
    // The clock starts at this call, not when the dialog opens, so time spent waiting for it
    // counts towards the 2 seconds.
    waited->start();
    QObject::connect(poll, &QTimer::timeout, [poll, waited, templateId, step = std::move(step)] {
        QDialog* dialog = ActiveDialog(templateId);
        if (dialog == nullptr) {
            return;
        }
        // A user acts on the window once it is active (keyboard focus, shortcuts, tool-tips).
        if (!dialog->isActiveWindow() && waited->elapsed() < 2000) {
            return;
        }
        // After the 2 seconds the step runs even in an inactive dialog, so the failure is reported
        // and the step can still end the modal run.
        EXPECT_TRUE(dialog->isActiveWindow()) << "dialog " << templateId << " never became active";
        // Stopped before the step, which may spin the event loop itself (qWait, another dialog); a
        // live timer would run the step again from there.
        poll->stop();
        poll->deleteLater();
        step(dialog);
        // A dialog that was ended goes once its loop returns; one still there was left open.
        QTimer::singleShot(200, dialog, [dialog, templateId] {
            ADD_FAILURE() << "dialog " << templateId << " was left open by its step";
            // Escape lets the modal loop return, so the test fails instead of hanging. The dialog
            // is the timer's context, so destroying it earlier cancels this check.
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
    });
    poll->start();
}

int RunScript(CDialog& dialog, int templateId, std::function<void(QDialog*)> script) {
    // Queued first, since DoModal returns only once the dialog has ended.
    WhenOpen(templateId, std::move(script));
    return dialog.DoModal();
}

void ProcessEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
    // The second pass handles what the posted events have queued in turn.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace tq::test
