// The start-up: the toolkit's application, the names derived from the program file, the help key
// (F1 anywhere in the program), and the hand-over to the program's application object.
#include "platform/Application.h"

#include "platform/qt/LeanStart.h"
#include "platform/qt/ProgramWindows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace tq {

namespace {

// F1 without Shift, Ctrl or Alt, in any window of the program, is the help command; the context
// comes from the window in front.
class HelpKey : public QObject {
public:
    explicit HelpKey(ApplicationHost& host) : m_host(host) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        constexpr Qt::KeyboardModifiers kHeld =
            Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        if (key->key() != Qt::Key_F1 || (key->modifiers() & kHeld) != Qt::NoModifier) {
            return false;
        }
        const unsigned context = qt::HelpContext(qobject_cast<QWidget*>(watched));
        if (context != 0) {
            m_host.OnHelp(context);
        }
        return true;
    }

private:
    ApplicationHost& m_host;
};

// The program's own file as the system reports it; the command line's first word only when the
// system cannot tell.
std::string ProgramFilePath(int argc, char** argv) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && !self.empty()) {
        return self.string();
    }
    return argc > 0 && argv[0] != nullptr ? std::string(argv[0]) : std::string();
}

std::string& DesktopId() {
    static std::string id;
    return id;
}

std::vector<std::string>& Arguments() {
    static std::vector<std::string> arguments;
    return arguments;
}

} // namespace

void SetDesktopId(std::string_view id) {
    DesktopId() = std::string(id);
}

const std::vector<std::string>& ProgramArguments() {
    return Arguments();
}

int RunApplication(ApplicationHost& host, int argc, char** argv) {
    // QApplication keeps a reference to the argument count for its whole life.
    static int s_argc = 0;
    s_argc = argc;
    std::unique_ptr<QApplication> application;
    if (QCoreApplication::instance() == nullptr) {
        application = std::make_unique<QApplication>(s_argc, argv);
        qt::LeaveOutWhatTheWindowDoesNotNeed();
    }
    // QApplication has taken its own options out of argv by now.
    Arguments().assign(argv + (s_argc > 0 ? 1 : 0), argv + s_argc);
    // Every loop here is a dialog's own; closing a window must never end them all.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    SetProgramPath(ProgramFilePath(argc, argv));
    QCoreApplication::setApplicationName(QString::fromStdString(ApplicationName()));
    // On X11 the window's class is the application name ("tq", the entry's StartupWMClass); a
    // Wayland compositor knows the window by this id instead.
    if (!DesktopId().empty()) {
        QGuiApplication::setDesktopFileName(QString::fromStdString(DesktopId()));
    }

    HelpKey help(host);
    qApp->installEventFilter(&help);
    host.InitInstance(); // its result only says that no loop of the start-up's own follows
    qApp->removeEventFilter(&help);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

} // namespace tq
