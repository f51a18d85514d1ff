// Measured with bench/ui/peers.py; each step keeps everything the window shows and does.
//
// - Image-format plugins: Qt asks every installed image-format plugin (gif, ico, jpeg, ...)
//   whether it reads a picture before it tries its own PNG and BMP readers, so the first group box
//   the style draws from its PNG frame loads them all, with their libraries. The program's icons
//   and pictures come from its own data, so on X11, once the style (perhaps a plugin the desktop
//   chose) and the input method are in place, no further plugin folder is searched.
//
// Kept on purpose:
// - The accessibility bridge's session-bus connection: it is how a screen reader started after
//   the program still finds it (without a session bus, the bus the program itself starts is the
//   one a later screen reader joins).
// - The input-method plugin (compose, or IBus where the user chose it): dead keys and compose
//   sequences need it, and leaving it out saved nothing measurable.
// - The default sans-serif face that Qt loads with the first field beside the dialogs' family:
//   it is the face that shows characters the family lacks (text pasted in another script), and
//   keeping Qt from falling back to it would change what such text looks like.
#include "platform/qt/LeanStart.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyle>

namespace tq::qt {

void LeaveOutWhatTheWindowDoesNotNeed() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) {
        return; // other window systems load parts of their own (decorations) later
    }
    QApplication::style();
    QCoreApplication::setLibraryPaths({});
}

} // namespace tq::qt
