// The floor of a Qt Widgets program on this system: an empty dialog of the calculator window's
// size that stays open. peers.py starts it beside tq, so that what Qt itself costs to reach a
// window, in time and memory, stands next to what the calculator adds. Built a second time as
// bare_qt_firstpaint, which ends right after its first paint as tq_firstpaint does: the two
// programs a start-up profile compares.
#include <QApplication>
#include <QDialog>

#ifdef TQ_BARE_EXIT_AFTER_FIRST_PAINT
#include "FirstPaintExit.h"
#endif

int main(int argc, char** argv) {
#ifdef TQ_BARE_EXIT_AFTER_FIRST_PAINT
    tq::bench::ExitAfterFirstDialogPaint();
#endif
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setFixedSize(663, 400);
    dialog.show();
    return QApplication::exec();
}
