/*
 * Answers boxes from a timer, because a modal message box keeps the test code that opened it
 * waiting in the box's own event loop, where timers still fire. A timeout handles at most one
 * visible box that has not been handled before: it records the box, runs the test's hook, then
 * closes it.
 */
#include "support/MessageBoxAnswerer.h"

#include "support/DialogDriver.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace tq::test {

MessageBoxAnswerer::MessageBoxAnswerer() {
    QObject::connect(&m_poll, &QTimer::timeout, [this] { Poll(); });
    m_poll.start(2);
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    m_poll.stop();
}

std::vector<QString> MessageBoxAnswerer::Texts() const {
    std::vector<QString> texts;
    for (const AnsweredBox& box : boxes) {
        texts.push_back(QString::fromStdString(box.text));
    }
    return texts;
}

void MessageBoxAnswerer::Poll() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible()) {
            continue;
        }
        // A QPointer turns null when its box is deleted, so a new box at a reused address is not
        // taken for an old one.
        const bool handled =
            std::any_of(m_handled.begin(), m_handled.end(),
                        [box](const QPointer<QMessageBox>& p) { return p == box; });
        if (handled) {
            continue;
        }
        // Marked before the hook and the click, so a box still visible at a later poll is not
        // recorded twice.
        m_handled.emplace_back(box);
        AnsweredBox answered;
        answered.text = box->text().toStdString();
        answered.caption = box->windowTitle().toStdString();
        answered.warningIcon = box->icon() == QMessageBox::Warning;
        answered.buttonCount = int(box->buttons().size());
        if (QWidget* owner = box->parentWidget()) {
            answered.focusedControl = FocusedId(owner->window());
        }
        boxes.push_back(answered);
        // The hook may close and delete the box; the guard then reads null.
        QPointer<QMessageBox> guard(box);
        if (beforeOk) {
            beforeOk(*box);
        }
        if (guard == nullptr) {
            return;
        }
        if (QAbstractButton* ok = guard->button(QMessageBox::Ok)) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else {
            ADD_FAILURE() << "a message box without an OK button";
            guard->done(0);
        }
        // The click can destroy other widgets in this list, so further boxes wait for the next
        // timeout.
        return;
    }
}

} // namespace tq::test
