// The busy pointer as the application's override cursor: Qt's "busy" shape is the arrow with a
// wait sign, saying that the window still takes input.
#include "platform/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace tq {

namespace {

class OverrideCursor : public BusyCursor {
public:
    OverrideCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor)); }
    ~OverrideCursor() override { QGuiApplication::restoreOverrideCursor(); }
    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;
};

} // namespace

std::unique_ptr<BusyCursor> ShowBusyCursor() {
    return std::make_unique<OverrideCursor>();
}

bool BusyCursorShown() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::BusyCursor;
}

} // namespace tq
