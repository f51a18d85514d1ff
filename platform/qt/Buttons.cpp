#include "platform/qt/Buttons.h"

#include <QShortcutEvent>

namespace tq::qt {

bool ClickOnMnemonic(QAbstractButton& button, QEvent* event) {
    if (event->type() != QEvent::Shortcut) {
        return false;
    }
    // A mnemonic shared by several controls only moves the focus among them: Qt does that.
    if (static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        return false;
    }
    // A check box takes the focus as it is clicked, a push button leaves it where it is.
    if (button.isCheckable() && (button.focusPolicy() & Qt::ClickFocus) != 0) {
        button.setFocus(Qt::ShortcutFocusReason);
    }
    button.click();
    return true;
}

} // namespace tq::qt
