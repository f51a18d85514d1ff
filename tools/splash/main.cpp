// Makes the splash picture res/splash/calcsplash.bmp: paints it, reduces it to 256 colours and
// writes the 8-bit BMP file.  usage: tq_splash_gen <out.bmp> [preview.png]
#include "Bmp8Writer.h"
#include "MedianCut.h"
#include "SplashArt.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <out.bmp> [preview.png]\n", argv[0]);
        return 2;
    }
    // Must be set before QGuiApplication is built, which reads it. The 0 keeps a value the caller
    // has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);

    const QImage picture = tq::splash::PaintSplash();
    // 256 is the most that fits both the one-byte indices and the BMP's colour table.
    const tq::splash::IndexedPicture indexed = tq::splash::Quantise(picture, 256);
    if (!tq::splash::WriteBmp8(indexed, argv[1])) {
        std::fprintf(stderr, "can't write %s\n", argv[1]);
        return 1;
    }
    // The preview is drawn from the indexed picture, so it shows the reduced colours of the BMP.
    // Indices are stored top row first: pixel (10, 2) at width 376 is 2 * 376 + 10 = 762.
    if (argc > 2) {
        QImage preview(indexed.width, indexed.height, QImage::Format_RGB32);
        for (int y = 0; y < indexed.height; ++y) {
            for (int x = 0; x < indexed.width; ++x) {
                const std::size_t i =
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(indexed.width) +
                    static_cast<std::size_t>(x);
                preview.setPixel(x, y, indexed.palette[indexed.indices[i]]);
            }
        }
        preview.save(QString::fromLocal8Bit(argv[2]));
    }
    return 0;
}
