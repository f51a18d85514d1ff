// The file dialog: Qt's, which is the desktop's own where the desktop provides one (through its
// platform theme or portal) and Qt's widget dialog elsewhere.
#include "platform/FileDialog.h"

#include "platform/qt/InputRelay.h"
#include "platform/qt/ProgramWindows.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>

namespace tq {

namespace {

// "Sound files (*.wav *.aiff)", as Qt writes a filter.
QString FilterText(const FileTypeFilter& filter) {
    QStringList patterns;
    for (const std::string& pattern : filter.patterns) {
        patterns << QString::fromStdString(pattern);
    }
    return QString::fromStdString(filter.name) + " (" + patterns.join(' ') + ")";
}

} // namespace

std::optional<std::string> ChooseFileToOpen(std::string_view caption,
                                            std::span<const FileTypeFilter> filters,
                                            std::string_view startFolder) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr || qt::InPaint()) {
        return std::nullopt;
    }
    const QPointer<QWidget> owner = qt::FrontWindow();
    QFileDialog dialog(owner, QString::fromUtf8(caption.data(), qsizetype(caption.size())));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QStringList names;
    for (const FileTypeFilter& filter : filters) {
        names << FilterText(filter);
    }
    dialog.setNameFilters(names);
    // The folder's name as the file system spells it, whatever its encoding.
    const QString start =
        QFile::decodeName(QByteArray(startFolder.data(), qsizetype(startFolder.size())));
    dialog.setDirectory(!start.isEmpty() && QFileInfo(start).isDir() ? start : QDir::homePath());
    // Its keys and mouse go to the dialog that owns it first, as messages of another window.
    qt::InputRelay::SetOwner(dialog, qt::FrontDialog());
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (owner != nullptr && owner->isVisible()) {
        owner->activateWindow();
    }
    if (!chosen) {
        return std::nullopt;
    }
    // The file's name as the file system spells it, whatever its encoding.
    return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

} // namespace tq
