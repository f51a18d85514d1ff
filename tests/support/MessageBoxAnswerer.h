// Answers every message box that opens while it lives: records what the box showed, runs the
// test's `beforeOk`, then clicks the box's real OK button with the mouse.
#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class QMessageBox;

namespace tq::test {

// A message box as the answerer found it.
struct AnsweredBox {
    std::string text;
    std::string caption;
    int focusedControl = 0; // in the window that owns the box, when it showed
    bool warningIcon = false;
    int buttonCount = 0;
};

class MessageBoxAnswerer {
public:
    MessageBoxAnswerer();
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    std::vector<AnsweredBox> boxes;
    std::function<void(QMessageBox&)> beforeOk;

    std::vector<QString> Texts() const; // the boxes' texts, in the order they showed

private:
    void Poll();
    QTimer m_poll;
    std::vector<QPointer<QMessageBox>> m_handled;
};

} // namespace tq::test
