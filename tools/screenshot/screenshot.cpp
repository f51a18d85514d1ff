// Saves a picture of one X window (by its id, as xdotool reports it) or of the whole screen to a
// file, PNG or any other format Qt writes, chosen by the file name (".ppm" for tests that read it).
// Used by the run script on machines without a display and by the end-to-end tests.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WINDOW-ID|root OUTPUT.png\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString which = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    const WId window = which == QLatin1String("root") ? 0 : which.toULongLong(&ok, 0);
    if (!ok) {
        std::fprintf(stderr, "not a window id: %s\n", argv[1]);
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap picture = screen ? screen->grabWindow(window) : QPixmap();
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "could not save the picture to %s\n", argv[2]);
        return 1;
    }
    return 0;
}
