/*
 * Keeps a drawing as one table of shapes and renders it two ways, as SVG text and as a raster
 * picture. Both renderers walk the table in order, so later shapes cover earlier ones, and both
 * take gradient ends from XRange, so the colours run alike. They differ at small sizes: Paint
 * leaves out shapes below their minSize and widens thin outlines, while ToSvg writes every shape
 * at its own width. The table's spans refer to the arrays and the block defined above it, which
 * therefore have to live as long as it does.
 */
#include "IconArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tq::icon {
namespace {

// Colours of icon 128's palette.
constexpr unsigned kOutline = 0x1E0E04;
constexpr unsigned kDarkWood = 0x5A3214;
constexpr unsigned kWood = 0x8B5A2B;
constexpr unsigned kLightWood = 0xB47C42;
constexpr unsigned kIvory = 0xF2E4BC;
constexpr unsigned kSilver = 0xC8C8C8;
constexpr unsigned kScale = 0x808080;
constexpr unsigned kBrass = 0xFFD21E;
constexpr unsigned kBrassShadow = 0xA87808;
constexpr unsigned kKeyDark = 0x7A1010;
constexpr unsigned kKey = 0xD83030;
constexpr unsigned kRod = 0x3C3C3C;

constexpr Point kPlinth[] = {{10, 102}, {118, 102}, {118, 120}, {10, 120}};
constexpr Point kBody[] = {{18, 104}, {110, 104}, {80, 10}, {48, 10}};
// Shares the body's left side, from (18, 104) to (48, 10), so a change to that side of kBody has
// to be made here too.
constexpr Point kBodyEdge[] = {{18, 104}, {28, 104}, {55, 10}, {48, 10}};
constexpr Point kCap[] = {{44, 4}, {84, 4}, {84, 12}, {44, 12}};
constexpr Point kFace[] = {{36, 92}, {92, 92}, {75, 22}, {53, 22}};
// Each mark is centred on x = 64 and two units longer than the one above it, from 10 to 18,
// following the widening face.
constexpr Point kMarks[][2] = {
    {{59, 32}, {69, 32}}, {{58, 44}, {70, 44}}, {{57, 56}, {71, 56}},
    {{56, 68}, {72, 68}}, {{55, 80}, {73, 80}},
};
// The pendulum leans right, from its pivot low on the face to above the cap.
constexpr Point kRodEnds[2] = {{64, 96}, {86, 8}};
// The same point as the rod's lower end, so the two have to move together.
constexpr Point kPivot[] = {{64, 96}};
// The weight: a block across the rod, about two thirds of the way up, with a shine on its top.
struct Block {
    Point corners[4];
    Point shine[4];
};

// Builds the block in the rod's own directions, so it tilts with the rod. The fraction `at` counts
// from rod[0], width runs across the rod and height along it. The two ends must differ, since the
// direction is divided by their distance.
Block BlockOnRod(const Point (&rod)[2], double at, double width, double height) {
    const double dx = rod[1].x - rod[0].x;
    const double dy = rod[1].y - rod[0].y;
    const double length = std::hypot(dx, dy);
    const Point along{dx / length, dy / length};
    // The unit vector turned by a quarter, which keeps its length at 1, so width needs no further
    // scaling.
    const Point across{-along.y, along.x};
    const Point centre{rod[0].x + dx * at, rod[0].y + dy * at};
    const auto corner = [&](double a, double b) {
        return Point{centre.x + along.x * a + across.x * b, centre.y + along.y * a + across.y * b};
    };
    const double h = height / 2;
    const double w = width / 2;
    const double shine = height / 5;
    // Corners go round the outline in order; swapping two neighbours would make the polygon cross
    // itself. The shine is the fifth nearest rod[1]: for height 11 it spans 3.3 to 5.5 from the
    // centre.
    return {{corner(-h, -w), corner(-h, w), corner(h, w), corner(h, -w)},
            {corner(h - shine, -w), corner(h - shine, w), corner(h, w), corner(h, -w)}};
}

// The rod runs by (22, -88), so at 0.7 the block's centre is (79.4, 34.4).
const Block kWeight = BlockOnRod(kRodEnds, 0.7, 20, 11);
// The body's right edge passes x = 99.1 to 100.7 between y = 70 and 75, so a stem starting at x =
// 100 joins it there.
constexpr Point kKeyStem[] = {{100, 70}, {108, 70}, {108, 75}, {100, 75}};
constexpr Point kKeyWing[] = {{107, 62}, {116, 62}, {116, 83}, {107, 83}};

// The order is back to front: the key precedes the body, whose outline covers the joint, and the
// pivot follows the rod to cover its lower end. The last number is minSize: at 16 pixels the scale
// marks, stem, pivot, body edge and shine all drop out.
const Shape kShapes[] = {
    {ShapeKind::Polygon, kPlinth, 0, {kDarkWood, kOutline}, kOutline, 3, 0},
    {ShapeKind::Polygon, kKeyStem, 0, {kKeyDark, 0}, kOutline, 2, 24},
    {ShapeKind::Polygon, kKeyWing, 0, {kKey, kKeyDark}, kOutline, 2.5, 0},
    {ShapeKind::Polygon, kBody, 0, {kLightWood, kDarkWood}, kOutline, 3, 0},
    {ShapeKind::Polygon, kBodyEdge, 0, {kLightWood, 0}, 0, 0, 32},
    {ShapeKind::Polygon, kCap, 0, {kWood, kDarkWood}, kOutline, 3, 0},
    {ShapeKind::Polygon, kFace, 0, {kIvory, 0}, kDarkWood, 2, 0},
    {ShapeKind::Line, kMarks[0], 0, {}, kScale, 2.5, 32},
    {ShapeKind::Line, kMarks[1], 0, {}, kScale, 2.5, 32},
    {ShapeKind::Line, kMarks[2], 0, {}, kScale, 2.5, 32},
    {ShapeKind::Line, kMarks[3], 0, {}, kScale, 2.5, 32},
    {ShapeKind::Line, kMarks[4], 0, {}, kScale, 2.5, 32},
    {ShapeKind::Line, kRodEnds, 0, {}, kRod, 4.5, 0},
    {ShapeKind::Circle, kPivot, 6, {kSilver, 0}, kRod, 2, 22},
    {ShapeKind::Polygon, kWeight.corners, 0, {kBrass, kBrassShadow}, kOutline, 2, 0},
    {ShapeKind::Polygon, kWeight.shine, 0, {0xFFFFFF, 0}, 0, 0, 48},
};

QColor Colour(unsigned rgb) {
    return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

QString SvgColour(unsigned rgb) {
    // Padding to six digits keeps a colour with little red valid: 0x00FF00 gives "#00FF00", not
    // "#FF00".
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

QString Number(double value) {
    // QString::number ignores the user's locale, so the decimal point is a "." as SVG requires;
    // 2.5 stays "2.5" and 3.0 becomes "3".
    return QString::number(value, 'g', 6);
}

// The x range a shape's gradient runs across.
std::pair<double, double> XRange(const Shape& shape) {
    // The limits start reversed, so the first point on the canvas sets both. The radius widens the
    // range for a circle and is 0 for the polygons in the table; the outline's width is not
    // counted.
    double low = kCanvas;
    double high = 0;
    for (const Point& p : shape.points) {
        low = std::min(low, p.x - shape.radius);
        high = std::max(high, p.x + shape.radius);
    }
    return {low, high};
}

} // namespace

std::span<const Shape> MetronomeShapes() {
    return kShapes;
}

QString ToSvg(std::span<const Shape> shapes) {
    QString defs;
    QString body;
    int gradients = 0;
    for (const Shape& shape : shapes) {
        QString fill = QStringLiteral("none");
        if (shape.kind != ShapeKind::Line) {
            // As 0 marks a plain fill, a gradient can't end in pure black.
            if (shape.fill.to != 0) {
                const auto [low, high] = XRange(shape);
                // Ids follow the order of the shapes, so the same list gives the same text each
                // time, which a byte-by-byte comparison of the SVG relies on.
                const QString id = QStringLiteral("g%1").arg(++gradients);
                defs +=
                    QStringLiteral("    <linearGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" "
                                   "x1=\"%2\" y1=\"0\" x2=\"%3\" y2=\"0\">\n"
                                   "      <stop offset=\"0\" stop-color=\"%4\"/>\n"
                                   "      <stop offset=\"1\" stop-color=\"%5\"/>\n"
                                   "    </linearGradient>\n")
                        .arg(id, Number(low), Number(high), SvgColour(shape.fill.from),
                             SvgColour(shape.fill.to));
                fill = QStringLiteral("url(#%1)").arg(id);
            } else {
                fill = SvgColour(shape.fill.from);
            }
        }
        QString stroke;
        // With no stroke attribute SVG draws no outline, so a width of 0 needs nothing written.
        if (shape.strokeWidth > 0) {
            stroke = QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\" stroke-linejoin=\"round\" "
                                    "stroke-linecap=\"round\"")
                         .arg(SvgColour(shape.stroke), Number(shape.strokeWidth));
        }
        switch (shape.kind) {
        case ShapeKind::Polygon: {
            QString points;
            for (const Point& p : shape.points) {
                points += (points.isEmpty() ? QString() : QStringLiteral(" ")) + Number(p.x) +
                          QLatin1Char(',') + Number(p.y);
            }
            body += QStringLiteral("  <polygon points=\"%1\" fill=\"%2\"%3/>\n")
                        .arg(points, fill, stroke);
            break;
        }
        case ShapeKind::Line:
            body += QStringLiteral("  <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\"%5/>\n")
                        .arg(Number(shape.points[0].x), Number(shape.points[0].y),
                             Number(shape.points[1].x), Number(shape.points[1].y), stroke);
            break;
        case ShapeKind::Circle:
            body += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"%5/>\n")
                        .arg(Number(shape.points[0].x), Number(shape.points[0].y),
                             Number(shape.radius), fill, stroke);
            break;
        }
    }
    const int size = int(kCanvas);
    // All three texts go into one arg call, so the inserted shapes are not searched again for
    // place markers.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                          "viewBox=\"0 0 %1 %1\">\n"
                          "  <title>Tempolar</title>\n"
                          "  <defs>\n%2  </defs>\n%3</svg>\n")
        .arg(QString::number(size), defs, body);
}

QImage Paint(std::span<const Shape> shapes, int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it has to be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double scale = size / kCanvas;
    p.scale(scale, scale);
    // One pixel in canvas units. At size 16 the scale is 0.125 and this is 8, so an outline of 3
    // units, 0.375 pixel, is widened to 8; at size 64 it is 2 and the 3 units stand.
    const double onePixel = 1.0 / scale;
    for (const Shape& shape : shapes) {
        if (size < shape.minSize) {
            continue;
        }
        if (shape.strokeWidth > 0) {
            p.setPen(QPen(Colour(shape.stroke), std::max(shape.strokeWidth, onePixel),
                          Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        } else {
            // The painter keeps its pen between shapes, so without this the shape would get the
            // previous one's outline.
            p.setPen(Qt::NoPen);
        }
        if (shape.kind == ShapeKind::Line) {
            p.drawLine(QPointF(shape.points[0].x, shape.points[0].y),
                       QPointF(shape.points[1].x, shape.points[1].y));
            continue;
        }
        if (shape.fill.to != 0) {
            const auto [low, high] = XRange(shape);
            // The ends are in canvas units and scale with the painter, matching userSpaceOnUse in
            // the SVG.
            QLinearGradient gradient(low, 0, high, 0);
            gradient.setColorAt(0, Colour(shape.fill.from));
            gradient.setColorAt(1, Colour(shape.fill.to));
            p.setBrush(gradient);
        } else {
            p.setBrush(Colour(shape.fill.from));
        }
        if (shape.kind == ShapeKind::Circle) {
            p.drawEllipse(QPointF(shape.points[0].x, shape.points[0].y), shape.radius,
                          shape.radius);
        } else {
            QPolygonF polygon;
            for (const Point& point : shape.points) {
                polygon << QPointF(point.x, point.y);
            }
            p.drawPolygon(polygon);
        }
    }
    return image;
}

} // namespace tq::icon
