// Message boxes: modal, one OK button, the warning icon and the application name as caption,
// owned by the program window in front. F1 in a box asks for help on its text (see the help key).
#include "platform/MessageBox.h"

#include "platform/Application.h"
#include "platform/qt/InputRelay.h"
#include "platform/qt/ProgramWindows.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <cstdio>

namespace tq {

namespace {

class OpenBoxScope {
public:
    OpenBoxScope(QWidget& box, unsigned helpId) : m_box(box) { qt::PushMessageBox(box, helpId); }
    ~OpenBoxScope() { qt::PopMessageBox(m_box); }
    OpenBoxScope(const OpenBoxScope&) = delete;
    OpenBoxScope& operator=(const OpenBoxScope&) = delete;

private:
    QWidget& m_box;
};

} // namespace

void MessageBox(std::string_view text, unsigned helpId) {
    const QString message = QString::fromUtf8(text.data(), qsizetype(text.size()));
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr || qt::InPaint()) {
        // No window can show it: the text still reaches whoever watches the program.
        std::fprintf(stderr, "%s: %s\n", ApplicationName().c_str(), message.toUtf8().constData());
        return;
    }
    const QPointer<QWidget> owner = qt::FrontWindow();
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(ApplicationName()), message,
                    QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    // Its keys and mouse go to the dialog that owns it first, as messages of another window.
    qt::InputRelay::SetOwner(box, qt::FrontDialog());
    {
        OpenBoxScope open(box, helpId);
        box.exec();
    }
    // The owner takes the keyboard back, as it does after a dialog: without a window manager
    // nothing else would hand it the activation.
    if (owner != nullptr && owner->isVisible()) {
        owner->activateWindow();
    }
}

} // namespace tq
