// The program's icon as a list of shapes on a 128 x 128 canvas: the wooden metronome of icon 128
// (pyramid body, ivory face with its scale, pendulum with a brass weight, red winding key). The
// same list is written as SVG and painted into the PNG sizes, so every size shows one drawing.
#pragma once

#include <QImage>
#include <QString>

#include <span>

namespace tq::icon {

inline constexpr double kCanvas = 128.0;

struct Point {
    double x, y;
};

enum class ShapeKind { Polygon, Line, Circle };

// A horizontal gradient across the shape's x range, or a plain fill when `to` is 0.
struct Fill {
    unsigned from; // 0xRRGGBB
    unsigned to;   // 0: plain
};

struct Shape {
    ShapeKind kind;
    std::span<const Point> points; // polygon corners; a line's two ends; a circle's centre
    double radius;                 // circles only
    Fill fill;                     // polygons and circles; lines take no fill
    unsigned stroke;               // 0xRRGGBB
    double strokeWidth;            // canvas units; 0: no outline
    int minSize;                   // the shape is left out of pictures smaller than this
};

std::span<const Shape> MetronomeShapes();

// The drawing as a scalable SVG document.
QString ToSvg(std::span<const Shape> shapes);
// The drawing painted into a size x size picture with a transparent background. An outline is
// never thinner than one pixel, so the small sizes keep their edges.
QImage Paint(std::span<const Shape> shapes, int size);

} // namespace tq::icon
