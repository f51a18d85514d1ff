#include "platform/qt/FileDrops.h"

#include "platform/qt/TemplateDialog.h"

#include <QByteArray>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace tq::qt {

FileDrops::FileDrops(TemplateDialog& dialog) : m_dialog(dialog) {}

void FileDrops::Watch(QWidget& widget) {
    widget.installEventFilter(this);
}

std::vector<std::string> FileDrops::LocalFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (data == nullptr || !data->hasUrls()) {
        return files;
    }
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) {
            return {};
        }
        // The address carries the name's bytes percent-encoded; decoded through text, a name
        // that is not valid UTF-8 would lose them (each bad byte becomes U+FFFD).
        const QByteArray path =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        // "%00" decodes to a NUL byte, which no file name holds: the system would read the name
        // only up to it ("tone.wav%00.mp4" as tone.wav), a file that was not dropped.
        if (path.isEmpty() || path.contains('\0')) {
            return {};
        }
        files.push_back(path.toStdString());
    }
    return files;
}

bool FileDrops::eventFilter(QObject* /*watched*/, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (LocalFiles(drag->mimeData()).empty()) {
            return false;
        }
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        std::vector<std::string> files = LocalFiles(drop->mimeData());
        if (files.empty()) {
            return false;
        }
        drop->acceptProposedAction();
        // The desktop waits for the drop to finish: what the files start (a message box, a
        // calculation) runs afterwards.
        TemplateDialog& dialog = m_dialog;
        dialog.Post(
            [&dialog, files = std::move(files)] { dialog.Client().WindowDropFiles(files); });
        return true;
    }
    default:
        return false;
    }
}

} // namespace tq::qt
