#include "support/DialogScript.h"

#include "platform/qt/TemplateDialog.h"
#include "support/DialogDriver.h"
#include "ui/framework/Dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace tq::test {

namespace {

// How long a dialog may take to become the active window before a step acts on it anyway.
constexpr int kActivationMs = 2000;
// How long after a step a dialog may still end by itself (a click queued by a key).
constexpr int kLateEndMs = 200;

// A user acts on a window once it is active (keyboard focus, shortcuts, tool-tips).
bool ReadyForUser(QDialog* window, const QElapsedTimer& waited) {
    return window->isActiveWindow() || waited.elapsed() >= kActivationMs;
}

} // namespace

int RunScript(CDialog& dialog, const std::function<void(QDialog*)>& script) {
    // The window exists from the opening on; an opening that ends the dialog (or shows a message
    // box) comes before it is shown.
    QElapsedTimer waited; // from the moment the window is the innermost modal one
    QTimer start;
    start.setInterval(1);
    QObject::connect(&start, &QTimer::timeout, [&] {
        auto* window = dynamic_cast<qt::TemplateDialog*>(dialog.Window());
        if (window == nullptr || !window->isVisible() ||
            QApplication::activeModalWidget() != window) {
            return; // not open yet, or something the program opened is in front
        }
        if (!waited.isValid()) {
            waited.start();
        }
        if (!ReadyForUser(window, waited)) {
            return;
        }
        start.stop();
        EXPECT_TRUE(window->isActiveWindow())
            << "dialog " << dialog.Template().id << " never became active";
        script(window);
        // A dialog the script ended is still there until its loop returns. A click the script
        // set off may still be on its way.
        const auto ended = [&dialog] {
            auto* open = dynamic_cast<qt::TemplateDialog*>(dialog.Window());
            return open == nullptr || open->Ended();
        };
        if (!QTest::qWaitFor(ended, kLateEndMs)) {
            dialog.EndDialog(kLeftOpen);
        }
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&dialog] {
        ADD_FAILURE() << "the scripted run timed out";
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget);
                box != nullptr && box->isVisible()) {
                box->done(0);
            }
        }
        dialog.EndDialog(kTimedOut);
    });
    start.start();
    watchdog.start(20000);
    return dialog.DoModal();
}

void WhenOpen(int templateId, std::function<void(QDialog*)> step) {
    auto* poll = new QTimer;
    poll->setInterval(1);
    auto waited = std::make_shared<QElapsedTimer>();
    QObject::connect(poll, &QTimer::timeout, [poll, waited, templateId, step = std::move(step)] {
        QDialog* dialog = ActiveDialog(templateId);
        if (dialog == nullptr) {
            return;
        }
        if (!waited->isValid()) {
            waited->start();
        }
        if (!ReadyForUser(dialog, *waited)) {
            return;
        }
        EXPECT_TRUE(dialog->isActiveWindow()) << "dialog " << templateId << " never became active";
        poll->stop();
        poll->deleteLater();
        step(dialog);
        // A dialog that was ended goes once its loop returns; one still there was left open.
        QTimer::singleShot(kLateEndMs, dialog, [dialog, templateId] {
            ADD_FAILURE() << "dialog " << templateId << " was left open by its step";
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
    });
    poll->start();
}

} // namespace tq::test
