// Makes the program's icons in res/icons: the scalable SVG and a PNG for every size the desktop
// asks for, laid out as in the icon theme (NxN/ and scalable/).
//   usage: tq_icon_gen <icons-folder>           writes them
//          tq_icon_gen --check <icons-folder>   exit 1 unless the committed files are what it makes
#include "IconArt.h"
#include "PictureMatch.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kIconName = "example.varnok.Tempolar";
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QString PngPath(const QString& folder, int size) {
    return QStringLiteral("%1/%2x%2/%3.png").arg(folder).arg(size).arg(QLatin1String(kIconName));
}

QString SvgPath(const QString& folder) {
    return QStringLiteral("%1/scalable/%2.svg").arg(folder, QLatin1String(kIconName));
}

bool Write(const QString& folder) {
    const auto shapes = tq::icon::MetronomeShapes();
    QDir().mkpath(folder + QStringLiteral("/scalable"));
    QFile svg(SvgPath(folder));
    if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        svg.write(tq::icon::ToSvg(shapes).toUtf8()) < 0) {
        std::fprintf(stderr, "can't write %s\n", qPrintable(svg.fileName()));
        return false;
    }
    for (const int size : kSizes) {
        QDir().mkpath(QStringLiteral("%1/%2x%2").arg(folder).arg(size));
        if (!tq::icon::Paint(shapes, size).save(PngPath(folder, size), "PNG")) {
            std::fprintf(stderr, "can't write %s\n", qPrintable(PngPath(folder, size)));
            return false;
        }
    }
    return true;
}

// Pictures compare by their pixels, within the anti-aliasing tolerance, so a different compression
// of the same picture or another processor's blending passes, and a changed drawing does not.
bool Check(const QString& folder) {
    const auto shapes = tq::icon::MetronomeShapes();
    bool same = true;
    QFile svg(SvgPath(folder));
    if (!svg.open(QIODevice::ReadOnly) || svg.readAll() != tq::icon::ToSvg(shapes).toUtf8()) {
        std::fprintf(stderr, "%s is not what the generator makes\n", qPrintable(svg.fileName()));
        same = false;
    }
    for (const int size : kSizes) {
        const QString difference = tq::icon::PictureDifference(QImage(PngPath(folder, size)),
                                                               tq::icon::Paint(shapes, size));
        if (!difference.isEmpty()) {
            std::fprintf(stderr, "%s is not what the generator makes: %s\n",
                         qPrintable(PngPath(folder, size)), qPrintable(difference));
            same = false;
        }
    }
    return same;
}

} // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: %s [--check] <icons-folder>\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[argc - 1]);
    if (check) {
        return Check(folder) ? 0 : 1;
    }
    return Write(folder) ? 0 : 1;
}
