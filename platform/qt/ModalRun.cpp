// Modal runs: a dialog's window is made from its template, placed, shown and run in a nested
// event loop in front of its owner, and destroyed when the dialog ends.
#include "platform/DialogWindow.h"

#include "platform/qt/Placement.h"
#include "platform/qt/ProgramWindows.h"
#include "platform/qt/TemplateDialog.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>

#include <cstdio>

namespace tq {

namespace {

Rect ToRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

// Centred over the owner's window, or over the work area when there is no owner to see.
void Place(qt::TemplateDialog& dialog, QWidget* owner) {
    QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const Rect workArea = ToRect(screen->availableGeometry());
    const bool ownerShown = owner != nullptr && owner->isVisible() && !owner->isMinimized();
    const Rect centreOn = ownerShown ? ToRect(owner->frameGeometry()) : workArea;
    const QSize size = dialog.frameGeometry().size();
    const Point topLeft = qt::CentredPosition(centreOn, size.width(), size.height(), workArea);
    dialog.move(topLeft.x, topLeft.y);
}

// Keeps the list of running dialogs right however the run ends.
class RunningScope {
public:
    explicit RunningScope(qt::TemplateDialog& dialog) : m_dialog(dialog) { qt::PushDialog(dialog); }
    ~RunningScope() { qt::PopDialog(m_dialog); }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    qt::TemplateDialog& m_dialog;
};

} // namespace

int RunModalDialog(const DialogTemplate& dialogTemplate, DialogClient& client) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return -1;
    }
    // Qt runs no event loop inside a paint: whoever opens a dialog from a paint must post the
    // opening (DialogWindow::Post) so that it runs once the paint has finished.
    if (qt::InPaint()) {
        std::fprintf(stderr, "tq: dialog %d not opened: a modal run cannot start inside a paint\n",
                     dialogTemplate.id);
        return -1;
    }

    // The owner is the program window in front; it takes no input while the dialog runs (the
    // dialog is application-modal), and gets the activation back afterwards.
    QPointer<QWidget> owner = qt::FrontWindow();
    auto dialog = std::make_unique<qt::TemplateDialog>(dialogTemplate, client, owner);
    if (dialog->BuildFailed()) {
        return -1;
    }
    {
        RunningScope running(*dialog);
        const bool focusFirst = client.WindowInit(*dialog);
        if (!dialog->Ended()) {
            if (focusFirst) {
                dialog->FocusFirstTabStop();
            }
            Place(*dialog, owner);
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->show();
            dialog->raise();
            dialog->activateWindow();
            dialog->RunLoop();
        }
        client.WindowDestroyed();
        dialog->hide();
    }
    const int result = dialog->Result();
    dialog.reset();
    if (owner != nullptr && owner->isVisible()) {
        owner->activateWindow();
    }
    return result;
}

} // namespace tq
