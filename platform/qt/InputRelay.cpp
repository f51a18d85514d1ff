/*
 * Filters the events of the whole application and turns the keyboard and mouse input of one dialog
 * into messages for its client. An event counts if its window is the dialog itself or carries the
 * dialog's address in a property. Repeat deliveries of one event to parent widgets are dropped,
 * then the message is filled in and offered to the client. What the client declines goes through
 * the dialog's own key handling, and returning true at any stage keeps the event from the widget.
 */
#include "platform/qt/InputRelay.h"

#include "platform/qt/TemplateDialog.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariant>
#include <QWidget>

namespace tq::qt {

namespace {
// SetOwner writes this property and eventFilter reads it, so both must use the same name.
constexpr const char* kOwnerProperty = "tqOwnerDialog";
}

// Wheel events, other mouse buttons and everything else unlisted become Other, which eventFilter
// lets pass untouched.
MessageKind MessageKindOf(const QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress:
        return MessageKind::KeyDown;
    case QEvent::KeyRelease:
        return MessageKind::KeyUp;
    case QEvent::MouseMove:
        return MessageKind::MouseMove;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // Dialogs take no double clicks: the second press is a press like the first.
        const auto button = static_cast<const QMouseEvent&>(event).button();
        return button == Qt::LeftButton    ? MessageKind::LButtonDown
               : button == Qt::RightButton ? MessageKind::RButtonDown
                                           : MessageKind::Other;
    }
    case QEvent::MouseButtonRelease: {
        const auto button = static_cast<const QMouseEvent&>(event).button();
        return button == Qt::LeftButton    ? MessageKind::LButtonUp
               : button == Qt::RightButton ? MessageKind::RButtonUp
                                           : MessageKind::Other;
    }
    case QEvent::Leave:
        return MessageKind::MouseLeave;
    default:
        return MessageKind::Other;
    }
}

// Qt reports Shift+Tab as Key_Backtab; it becomes Tab here, and the direction is left to the Shift
// bit in the modifiers.
Key KeyOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_F1:
        return Key::F1;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Key::Enter;
    case Qt::Key_Escape:
        return Key::Escape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return Key::Tab;
    case Qt::Key_Up:
        return Key::Up;
    case Qt::Key_Down:
        return Key::Down;
    case Qt::Key_Space:
        return Key::Space;
    case Qt::Key_F4:
        return Key::F4;
    case Qt::Key_O:
        return Key::O;
    case Qt::Key_T:
        return Key::T;
    default:
        return Key::Other;
    }
}

// Other Qt modifiers, such as the keypad flag, are dropped. The exact comparisons in eventFilter
// rely on this: an arrow key from the keypad still counts as having no modifiers.
unsigned ModifiersOf(Qt::KeyboardModifiers modifiers) {
    unsigned result = 0;
    if (modifiers & Qt::ShiftModifier) {
        result |= mk::Shift;
    }
    if (modifiers & Qt::ControlModifier) {
        result |= mk::Control;
    }
    if (modifiers & Qt::AltModifier) {
        result |= mk::Alt;
    }
    return result;
}

InputRelay::InputRelay(TemplateDialog& dialog) : m_dialog(dialog) {
    qApp->installEventFilter(this);
}

InputRelay::~InputRelay() {
    // qApp is null once the application object is gone, and a relay may be destroyed after that.
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

// The address is stored as a number and only compared, not followed. A null owner stores 0, the
// same as a window without the property, and so matches no relay.
void InputRelay::SetOwner(QWidget& ownedWindow, TemplateDialog* owner) {
    ownedWindow.setProperty(kOwnerProperty, QVariant::fromValue(reinterpret_cast<quintptr>(owner)));
}

// A click on a label that ignores it arrives again at the dialog around it, with the same type,
// time and position. A widget is not its own ancestor, so two events at the same widget both count
// as new. If the first receiver has been destroyed, its QPointer is null and nothing matches.
bool InputRelay::IsPropagation(QWidget* receiver, const QEvent* event) const {
    if (m_last.receiver == nullptr || m_last.type != event->type() ||
        !receiver->isAncestorOf(m_last.receiver)) {
        return false;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // A key event climbs to the parents as the same object.
        return m_last.event == event && m_last.key == static_cast<const QKeyEvent*>(event)->key();
    }
    // A mouse event climbs as copies that keep the time and the screen position.
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    return m_last.timestamp == mouse->timestamp() && m_last.globalPos == mouse->globalPosition();
}

void InputRelay::Remember(QWidget* receiver, const QEvent* event) {
    // Kept for its address only; the event may no longer exist when the next one is compared, so
    // it must not be dereferenced.
    m_last.event = event;
    m_last.type = event->type();
    m_last.receiver = receiver;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        m_last.key = key->key();
        m_last.timestamp = key->timestamp();
    } else if (event->type() != QEvent::Leave) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        m_last.timestamp = mouse->timestamp();
        m_last.globalPos = mouse->globalPosition();
    }
}

// A release and a press of the same key both stamped 5000 make a repeat, while a press stamped
// 5030 is a new one. Key 0 is excluded because Qt gives it to keys it can't identify, so two
// different keys could share it.
bool InputRelay::IsRepeatOfLastRelease(const QKeyEvent& press) const {
    return m_lastRelease.valid && m_lastRelease.key == press.key() && press.key() != 0 &&
           m_lastRelease.timestamp == press.timestamp();
}

bool InputRelay::eventFilter(QObject* watched, QEvent* event) {
    // Qt also delivers input to window objects that are not widgets; the cast below needs a
    // widget.
    if (!watched->isWidgetType()) {
        return false;
    }
    const MessageKind kind = MessageKindOf(*event);
    if (kind == MessageKind::Other) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* window = widget->window();
    const bool own = window == &m_dialog;
    // With several dialogs open each relay sees every event, and this test leaves it to the relay
    // of the dialog concerned.
    if (!own && window->property(kOwnerProperty).value<quintptr>() !=
                    reinterpret_cast<quintptr>(&m_dialog)) {
        return false;
    }
    // Leave events have no timestamp or position to compare, so they skip the propagation check
    // and leave the last delivery as it was.
    if (kind != MessageKind::MouseLeave) {
        if (IsPropagation(widget, event)) {
            return false;
        }
        // Not reached for a propagated event, so the record keeps the original receiver and the
        // climb is recognised at each further ancestor.
        Remember(widget, event);
    }

    Message message;
    message.kind = kind;
    // Control ids belong to the dialog's own widgets; a widget in an owned window is reported as
    // 0.
    message.control = own ? m_dialog.ControlIdOf(widget) : 0;
    message.ownWindow = own;
    if (event->isInputEvent()) {
        message.time = static_cast<const QInputEvent*>(event)->timestamp();
    }
    // Keys and leave events are given the cursor's present place. Mouse events replace it below
    // with their own position, since the cursor may have moved on by the time they are handled.
    QPoint global = QCursor::pos();
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        message.key = KeyOf(key->key());
        message.modifiers = ModifiersOf(key->modifiers());
        message.autoRepeat = key->isAutoRepeat();
        if (event->type() == QEvent::KeyPress) {
            // The check must come before the release is invalidated on the next line. Clearing it
            // there lets one release explain one press at most.
            message.autoRepeat = message.autoRepeat || IsRepeatOfLastRelease(*key);
            m_lastRelease.valid = false;
        } else {
            m_lastRelease = {key->key(), key->timestamp(), true};
        }
    } else if (kind != MessageKind::MouseLeave) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        global = mouse->globalPosition().toPoint();
        message.modifiers = ModifiersOf(mouse->modifiers());
    }
    // Relative to the dialog even when the event happened in a window it owns, so the position can
    // lie outside the dialog.
    const QPoint client = m_dialog.ToClient(global);
    message.pos = {client.x(), client.y()};
    message.globalPos = {global.x(), global.y()};

    // The client comes first, so it can take over Alt+F4, Alt+Space or the arrows before the
    // handling below sees them.
    if (m_dialog.Client().WindowPreTranslate(message)) {
        return true;
    }

    // The keys that the window system itself gives a dialog window.
    if (own && kind == MessageKind::KeyDown && message.modifiers == mk::Alt) {
        if (message.key == Key::F4) {
            m_dialog.SendSysCommand(SC_CLOSE);
            return true;
        }
        // Without a system menu the key falls through and reaches the widget as usual.
        if (message.key == Key::Space && m_dialog.HasSystemMenu()) {
            m_dialog.ShowSystemMenu(m_dialog.mapToGlobal(QPoint(0, 0)));
            return true;
        }
    }
    if (own && kind == MessageKind::KeyDown && message.modifiers == 0) {
        // The raw Qt key is read because KeyOf has no value for Left and Right and turns both into
        // Key::Other.
        const int key = static_cast<const QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Right || key == Qt::Key_Up ||
            key == Qt::Key_Left) {
            const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
            // Down and Right go forward, Up and Left back. When the call returns false, the
            // focused widget receives the arrow itself.
            return m_dialog.MoveFocusInGroup(widget, forward);
        }
    }
    return false;
}

} // namespace tq::qt
