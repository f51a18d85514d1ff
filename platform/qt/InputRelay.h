// Hands every keyboard and mouse message of a dialog, its controls and the message boxes it owns
// to the dialog object before the window acts on it (DialogClient::WindowPreTranslate), then
// handles the keys the window system's dialog manager would (Alt+F4, Alt+Space).
#pragma once

#include "platform/Message.h"

#include <QEvent>
#include <QObject>
#include <QPointF>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace tq::qt {

class TemplateDialog;

class InputRelay : public QObject {
public:
    explicit InputRelay(TemplateDialog& dialog); // watches the whole application from now on
    ~InputRelay() override;

    // Marks a window (a message box) as owned by a dialog, so that its messages reach that
    // dialog too, marked as not its own.
    static void SetOwner(QWidget& ownedWindow, TemplateDialog* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Qt hands an event that a child leaves unhandled on to its parents; only the first delivery
    // is a new message.
    bool IsPropagation(QWidget* receiver, const QEvent* event) const;
    void Remember(QWidget* receiver, const QEvent* event);

    // X11 repeats a held key as a release and a press with the same timestamp. Qt marks the press
    // as a repeat only when it finds it queued behind the release, which a busy machine may not
    // have delivered yet; the timestamps decide instead.
    bool IsRepeatOfLastRelease(const QKeyEvent& press) const;

    TemplateDialog& m_dialog;
    struct Release {
        int key = 0;
        quint64 timestamp = 0;
        bool valid = false;
    } m_lastRelease;
    struct Delivery {
        const QEvent* event = nullptr;
        QEvent::Type type = QEvent::None;
        quint64 timestamp = 0;
        QPointF globalPos;
        int key = 0;
        QPointer<QWidget> receiver;
    } m_last;
};

// The kind of message an input event is, or MessageKind::Other for events that are none.
MessageKind MessageKindOf(const QEvent& event);
Key KeyOf(int qtKey);
unsigned ModifiersOf(Qt::KeyboardModifiers modifiers);

} // namespace tq::qt
