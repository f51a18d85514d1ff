/*
 * Finds the pixel where two pictures differ most and describes it only when the difference exceeds
 * the tolerance. A missing picture and unequal sizes are reported first, so the pixel loop can use
 * one picture's bounds for both.
 */
#include "PictureMatch.h"

#include <algorithm>
#include <cstdlib>

namespace tq::icon {
namespace {

int ChannelDistance(QRgb a, QRgb b) {
    // The largest channel difference counts, not the sum: 3 levels off in all four channels is a
    // distance of 3.
    return std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                     std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

QString PictureDifference(const QImage& committed, const QImage& drawn, int tolerance) {
    if (committed.isNull() || drawn.isNull()) {
        return QStringLiteral("no picture");
    }
    if (committed.size() != drawn.size()) {
        return QStringLiteral("%1 x %2 pixels where %3 x %4 are drawn")
            .arg(committed.width())
            .arg(committed.height())
            .arg(drawn.width())
            .arg(drawn.height());
    }
    // One shared 32-bit format lets the rows of both pictures be read as QRgb, whatever format a
    // file was loaded in.
    const QImage a = committed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int worst = 0;
    int worstX = 0;
    int worstY = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int distance = ChannelDistance(rowA[x], rowB[x]);
            // Strictly greater, so among equal differences the first from the top left is
            // reported.
            if (distance > worst) {
                worst = distance;
                worstX = x;
                worstY = y;
            }
        }
    }
    if (worst <= tolerance) {
        return {};
    }
    return QStringLiteral("pixel %1,%2 differs by %3 levels (at most %4 allowed)")
        .arg(worstX)
        .arg(worstY)
        .arg(worst)
        .arg(tolerance);
}

} // namespace tq::icon
