#include "FirstPaintExit.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QSet>
#include <QTimer>

#include <cstdlib>

namespace tq::bench {
namespace {

// The dialog whose first paint ends the process: 1 the first to paint, 2 the next, and so on.
int g_nDialogToExitAfter = 1;

class FirstPaintFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_done) {
            if (auto* dialog = qobject_cast<QDialog*>(watched);
                dialog && dialog->isWindow() && !m_painted.contains(dialog)) {
                m_painted.insert(dialog);
                if (m_painted.size() == g_nDialogToExitAfter) {
                    m_done = true;
                    // Exit once the paint has reached the screen, with no teardown to time.
                    QTimer::singleShot(0, [] { std::_Exit(0); });
                }
            }
        }
        return false;
    }

private:
    QSet<QObject*> m_painted;
    bool m_done = false;
};

void Install() {
    QCoreApplication::instance()->installEventFilter(
        new FirstPaintFilter(QCoreApplication::instance()));
}

} // namespace

void ExitAfterFirstDialogPaint() {
    ExitAfterPaintOfDialog(1);
}

void ExitAfterPaintOfDialog(int nth) {
    g_nDialogToExitAfter = nth;
    qAddPreRoutine(Install);
}

} // namespace tq::bench
