/*
 * Shows and hides the tool-tips of one window's controls as mouse messages come in through Relay.
 * A move over a control with a tip either shows the tip at once or leaves it pending until the
 * single-shot timer runs out. A click, the mouse leaving or Activate(false) ends a waiting tip as
 * well as a shown one.
 */
#include "platform/qt/ToolTips.h"

#include <QToolTip>
#include <QWidget>

namespace tq::qt {

ToolTips::ToolTips(QWidget& window, std::function<QWidget*(int)> controlWidget)
    : m_window(window), m_controlWidget(std::move(controlWidget)) {
    m_delay.setSingleShot(true);
    QObject::connect(&m_delay, &QTimer::timeout, &m_window, [this] {
        if (m_pending != 0) {
            Show(m_pending, m_pendingPos);
        }
    });
}

ToolTips::~ToolTips() {
    if (m_shown != 0) {
        QToolTip::hideText();
    }
}

void ToolTips::Activate(bool active) {
    m_active = active;
    if (!active) {
        Hide();
    }
}

void ToolTips::Relay(const Message& message) {
    if (!m_active) {
        return;
    }
    // Tool 0 stands for none: a message without ownWindow, or from a control that was given no
    // tip, counts as being off every tool.
    const int tool = message.ownWindow && m_tools.count(message.control) != 0 ? message.control : 0;
    switch (message.kind) {
    case MessageKind::MouseMove:
        if (tool != m_quieted) {
            m_quieted = 0;
        }
        if (tool == 0) {
            Hide();
        } else if ((tool != m_shown || !QToolTip::isVisible()) && tool != m_quieted &&
                   m_window.isActiveWindow()) {
            const QPoint globalPos(message.globalPos.x, message.globalPos.y);
            if (m_delayMs == 0) {
                Show(tool, globalPos);
            } else if (tool != m_pending) {
                // Further moves over the waiting tool do not restart the timer, so the tip comes a
                // fixed time after the first move, at that move's place.
                Hide();
                m_pending = tool;
                m_pendingPos = globalPos;
                m_delay.start(m_delayMs);
            }
        }
        break;
    case MessageKind::LButtonDown:
    case MessageKind::RButtonDown:
        m_quieted = tool;
        Hide();
        break;
    case MessageKind::MouseLeave:
        if (message.control == m_shown || message.control == m_pending || !message.ownWindow) {
            Hide();
        }
        break;
    default:
        break;
    }
}

void ToolTips::Show(int control, const QPoint& globalPos) {
    m_delay.stop();
    m_pending = 0;
    QWidget* widget = m_controlWidget(control);
    if (widget == nullptr || !m_window.isActiveWindow()) {
        return;
    }
    QToolTip::showText(globalPos, m_tools[control], widget);
    m_shown = control;
}

void ToolTips::Hide() {
    m_delay.stop();
    m_pending = 0;
    // QToolTip's text is shared by the whole application, so it is taken down only if this object
    // put a tip up.
    if (m_shown != 0) {
        m_shown = 0;
        QToolTip::hideText();
    }
}

} // namespace tq::qt
