// The tool-tips of one dialog window. Each tool is a control's window as a whole; the tips see
// the mouse only through the messages the dialog relays to them, and show only while the dialog
// is the active window.
#pragma once

#include "platform/Message.h"

#include <QPoint>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>

class QWidget;

namespace tq::qt {

class ToolTips {
public:
    // controlWidget finds the widget of a control number (null for none).
    ToolTips(QWidget& window, std::function<QWidget*(int)> controlWidget);
    ~ToolTips();

    void SetDelay(int milliseconds) { m_delayMs = milliseconds < 0 ? 0 : milliseconds; }
    void Activate(bool active);
    void Add(int control, const QString& text) { m_tools[control] = text; }
    void Relay(const Message& message);

private:
    void Show(int control, const QPoint& globalPos);
    void Hide();

    QWidget& m_window;
    std::function<QWidget*(int)> m_controlWidget;
    std::map<int, QString> m_tools;
    int m_delayMs = 0;
    bool m_active = false;
    int m_shown = 0;
    int m_pending = 0; // the tool whose delayed tip is waiting
    int m_quieted = 0; // a click hid this tool's tip; it stays hidden until the mouse leaves it
    QPoint m_pendingPos;
    QTimer m_delay;
};

} // namespace tq::qt
