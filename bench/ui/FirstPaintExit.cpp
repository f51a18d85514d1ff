#include "FirstPaintExit.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>

#include <cstdlib>

namespace tq::bench {
namespace {

class FirstPaintFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow()) {
                m_seen = true;
                // Exit once the paint has reached the screen, with no teardown to time.
                QTimer::singleShot(0, [] { std::_Exit(0); });
            }
        }
        return false;
    }

private:
    bool m_seen = false;
};

void Install() {
    QCoreApplication::instance()->installEventFilter(new FirstPaintFilter(QCoreApplication::instance()));
}

} // namespace

void ExitAfterFirstDialogPaint() { qAddPreRoutine(Install); }

} // namespace tq::bench
