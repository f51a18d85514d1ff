// The floor of a Qt Widgets program on this system: an empty dialog of the calculator window's
// size that stays open. peers.py starts it beside tq, so that what Qt itself costs to reach a
// window, in time and memory, stands next to what the calculator adds.
#include <QApplication>
#include <QDialog>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setFixedSize(663, 400);
    dialog.show();
    return QApplication::exec();
}
