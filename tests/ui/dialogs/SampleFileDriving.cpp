/*
 * Plays the user's part in tests: it reads a dialog's fields into a map that can be compared
 * before and after, sends drag events to the native window, and polls for a file dialog. The
 * polling must start before the dialog opens, as a modal dialog can block its caller until closed.
 */
#include "SampleFileDriving.h"

#include "support/DialogDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWindow>

namespace tq::test {

std::map<QString, QString> Snapshot(QDialog* calc) {
    std::map<QString, QString> state;
    for (QLineEdit* edit : calc->findChildren<QLineEdit*>()) {
        // Unnamed edits would all share the empty key and overwrite one another.
        if (!edit->objectName().isEmpty()) {
            state[edit->objectName()] = edit->text();
        }
    }
    for (QComboBox* list : calc->findChildren<QComboBox*>()) {
        state[list->objectName()] = QString::number(list->currentIndex());
    }
    return state;
}

bool DropFiles(QDialog* calc, QWidget* over, const std::vector<std::filesystem::path>& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& file : files) {
        urls << QUrl::fromLocalFile(QString::fromStdString(file.string()));
    }
    data.setUrls(urls);
    // The events go to the window, not the target widget, so the point is in the window's
    // coordinates.
    const QPoint at = over->mapTo(calc, over->rect().center());
    QWindow* window = calc->windowHandle();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    ProcessEvents(); // the load runs once the drop has finished
    return drop.isAccepted();
}

void WhenFileDialogOpen(std::function<void(QFileDialog*)> step) {
    auto* poll = new QTimer;
    poll->setInterval(2);
    QObject::connect(poll, &QTimer::timeout, [poll, step = std::move(step)] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        // Stopped before the step, whose own event processing could otherwise fire the timer
        // again; deletion is deferred because this lambda belongs to the timer's connection.
        poll->stop();
        poll->deleteLater();
        step(dialog);
    });
    poll->start();
}

} // namespace tq::test
