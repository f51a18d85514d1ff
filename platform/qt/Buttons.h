// The push button and the automatic check box of a dialog template. Both click at once when
// their mnemonic (Alt + the underlined letter) is pressed, as Enter clicks the default button:
// Qt's own buttons would click 100 ms later from a timer, after keys typed meanwhile and
// perhaps behind a modal window that opened in between.
#pragma once

#include <QCheckBox>
#include <QPushButton>

namespace tq::qt {

// Handles the button's mnemonic: true when `event` was it and the button has been clicked (or
// the focus moved to it, when the mnemonic names several controls).
bool ClickOnMnemonic(QAbstractButton& button, QEvent* event);

class PushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    bool event(QEvent* event) override {
        return ClickOnMnemonic(*this, event) || QPushButton::event(event);
    }
};

// An automatic check box: a click sets it when it is clear or shows the third state, and clears
// it when it is set. The program may show the third state (partially checked).
class CheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool event(QEvent* event) override {
        return ClickOnMnemonic(*this, event) || QCheckBox::event(event);
    }
    // The whole control is the button, not only its box and text.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

    void nextCheckState() override {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

} // namespace tq::qt
