/*
 * Draws two arrow buttons and steps a number that lives as text in a buddy edit field. Mouse
 * presses, the repeat timer and the Up and Down keys filtered from the buddy all go through Step,
 * which reads the buddy, moves one unit, clamps and writes back. The pressed arrow is shared by
 * painting and the timer, and StopRepeat is the one place that releases it.
 */
#include "platform/qt/UpDown.h"

#include "platform/qt/EditField.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cstdint>

namespace tq::qt {

namespace {
// Holding an arrow down repeats the step, as the platform's control does.
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 80;
} // namespace

// On false the caller's value is left untouched. Empty or blank text and a lone sign are refused,
// and so is any other character among the digits, such as a thousands separator.
bool ReadBuddyInteger(const QString& text, int& value) {
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == QLatin1Char('-') || trimmed[i] == QLatin1Char('+'))) {
        negative = trimmed[i] == QLatin1Char('-');
        ++i;
    }
    if (i == trimmed.size()) {
        return false;
    }
    std::int64_t magnitude = 0;
    for (; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
        magnitude = magnitude * 10 + (c.unicode() - '0');
        // Checked after each digit, so the 64-bit sum cannot overflow however long the text is.
        // The limit is one above INT32_MAX to let -2147483648 through.
        if (magnitude > std::int64_t{INT32_MAX} + 1) {
            return false;
        }
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    // The extra one is good only with a minus sign: 2147483648 is refused here.
    if (signedValue > INT32_MAX) {
        return false;
    }
    value = static_cast<int>(signedValue);
    return true;
}

UpDown::UpDown(QWidget* parent) : QWidget(parent) {
    // A click on an arrow must not take the keyboard focus away from the field being edited.
    setFocusPolicy(Qt::NoFocus);
    m_repeat.setSingleShot(false);
    connect(&m_repeat, &QTimer::timeout, this, [this] {
        // The release may never arrive here: a window that opened meanwhile (a message, a
        // dialog) takes it. The repeat lasts only while the left button is really held.
        if (m_pressed == 0 || !QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)) {
            StopRepeat();
            return;
        }
        // The first tick comes after the longer wait set by the press; from then on the short
        // interval holds until the next press.
        m_repeat.setInterval(kRepeatMs);
        Step(m_pressed);
    });
}

void UpDown::StopRepeat() {
    m_repeat.stop();
    if (m_pressed != 0) {
        m_pressed = 0;
        update();
    }
}

// The buddy is not owned. The filter comes off the old buddy first, otherwise its arrow keys would
// still reach this control's eventFilter.
void UpDown::SetBuddy(EditField* buddy) {
    if (m_buddy != nullptr) {
        m_buddy->removeEventFilter(this);
    }
    m_buddy = buddy;
    if (m_buddy != nullptr) {
        m_buddy->installEventFilter(this);
    }
}

// Only the stored position is clamped; the buddy's text stays as it is until SetPos or Step writes
// it.
void UpDown::SetRange(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
    m_pos = Clamp(m_pos);
}

void UpDown::SetPos(int pos) {
    m_pos = Clamp(pos);
    WriteBuddy();
}

int UpDown::Pos() {
    ReadBuddy();
    return m_pos;
}

void UpDown::Step(int direction) {
    ReadBuddy();
    const int unit = m_upper >= m_lower ? 1 : -1;
    // The unit follows the direction of the range: with lower 100 and upper 0, Step(1) at 50 gives
    // 49. The sum is made in 64 bits so that a step from the largest int is clamped instead of
    // overflowing.
    const std::int64_t next = std::int64_t{m_pos} + std::int64_t{direction} * unit;
    const std::int64_t low = std::min(m_lower, m_upper);
    const std::int64_t high = std::max(m_lower, m_upper);
    m_pos = static_cast<int>(std::clamp(next, low, high));
    WriteBuddy();
}

int UpDown::Clamp(int value) const {
    return std::clamp(value, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
}

// Text that is no integer keeps the last position. A number outside the range is pulled in first:
// 250 in a range of 0 to 100 reads as 100.
void UpDown::ReadBuddy() {
    int value = 0;
    if (m_buddy != nullptr && ReadBuddyInteger(m_buddy->text(), value)) {
        m_pos = Clamp(value);
    }
}

void UpDown::WriteBuddy() {
    if (m_buddy == nullptr) {
        return;
    }
    const QString text = QString::number(m_pos);
    // Unchanged text is not set again and raises no accessibility event, for instance when a step
    // is stopped by the end of the range.
    if (m_buddy->text() != text) {
        m_buddy->SetProgramText(text);
        QAccessibleValueChangeEvent changed(this, m_pos);
        QAccessible::updateAccessibility(&changed);
    }
}

void UpDown::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const int half = height() / 2;
    // The lower half takes the odd pixel: a height of 21 gives 10 and 11.
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = halves[i];
        const bool pressed = (i == 0 && m_pressed > 0) || (i == 1 && m_pressed < 0);
        button.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = halves[i].adjusted(2, 1, -2, -1);
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                               &arrow, &painter, this);
    }
}

void UpDown::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = event->position().y() < height() / 2.0 ? 1 : -1;
    update();
    // The press itself makes the first step, so a short click moves exactly one unit before the
    // timer has fired.
    Step(m_pressed);
    m_repeat.start(kFirstRepeatMs);
}

void UpDown::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        StopRepeat();
    }
}

// The control loses the mouse when it can no longer get the release: it is disabled (its
// window is the owner of a modal window now), hidden, or its window is no longer active.
bool UpDown::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::EnabledChange:
        if (!isEnabled()) {
            StopRepeat();
        }
        break;
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
    case QEvent::UngrabMouse:
        StopRepeat();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys on the numeric keypad carry the keypad modifier, which must not count as a
        // held key. With Shift, Ctrl or Alt the key goes on to the field.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::NoModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            Step(key->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tq::qt
