/*
 * Counts how often each colour occurs, then keeps splitting one box of colours in two until there
 * are enough boxes, and takes each box's mean as a palette entry. Split cuts the chosen box in
 * place and hands back the other part, so the list of boxes grows by one each round. The work is
 * done per distinct colour with pixel counts as weights; pixels are visited just for the histogram
 * and the final indices.
 */
#include "MedianCut.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>

namespace tq::splash {
namespace {

struct Colour {
    std::array<int, 3> c; // red, green, blue
    std::int64_t count;   // pixels of this colour
};

struct Box {
    std::vector<Colour> colours;

    int Range(int axis) const {
        const auto [lo, hi] = std::minmax_element(
            colours.begin(), colours.end(), [axis](const auto& a, const auto& b) {
                return a.c[static_cast<std::size_t>(axis)] < b.c[static_cast<std::size_t>(axis)];
            });
        return hi->c[static_cast<std::size_t>(axis)] - lo->c[static_cast<std::size_t>(axis)];
    }
    int WidestAxis() const {
        int best = 0;
        for (int axis = 1; axis < 3; ++axis) {
            // Strictly greater, so equal ranges keep the earlier axis: red, then green, then blue.
            if (Range(axis) > Range(best)) {
                best = axis;
            }
        }
        return best;
    }
    std::int64_t Pixels() const {
        std::int64_t n = 0;
        for (const Colour& colour : colours) {
            n += colour.count;
        }
        return n;
    }
    // The mean weighted by pixel counts. Adding n / 2 rounds to nearest: a sum of 5 over 2 pixels
    // gives (5 + 1) / 2 = 3. The box must hold a pixel, as n is the divisor.
    QRgb Mean() const {
        std::array<std::int64_t, 3> sum{};
        const std::int64_t n = Pixels();
        for (const Colour& colour : colours) {
            for (std::size_t i = 0; i < 3; ++i) {
                sum[i] += colour.c[i] * colour.count;
            }
        }
        return qRgb(static_cast<int>((sum[0] + n / 2) / n), static_cast<int>((sum[1] + n / 2) / n),
                    static_cast<int>((sum[2] + n / 2) / n));
    }
};

// Splits at the median pixel along the widest axis; false when the box holds one colour.
bool Split(Box& box, Box& upper) {
    if (box.colours.size() < 2) {
        return false;
    }
    const auto axis = static_cast<std::size_t>(box.WidestAxis());
    std::sort(box.colours.begin(), box.colours.end(),
              [axis](const Colour& a, const Colour& b) { return a.c[axis] < b.c[axis]; });
    const std::int64_t half = box.Pixels() / 2;
    std::int64_t seen = 0;
    // cut stays between 1 and size - 1, so both parts keep at least one colour. Counts 1, 1, 6
    // have half = 4; seen reaches only 1 before cut stops at 2, leaving two colours below and one
    // above.
    std::size_t cut = 1;
    for (; cut < box.colours.size() - 1; ++cut) {
        seen += box.colours[cut - 1].count;
        if (seen >= half) {
            break;
        }
    }
    upper.colours.assign(box.colours.begin() + static_cast<std::ptrdiff_t>(cut), box.colours.end());
    box.colours.resize(cut);
    return true;
}

// At most 9 * 255 * 255 = 585225, so int is enough.
int Distance(QRgb a, QRgb b) {
    const int dr = qRed(a) - qRed(b);
    const int dg = qGreen(a) - qGreen(b);
    const int db = qBlue(a) - qBlue(b);
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db; // rough weights of the eye's sensitivity
}

} // namespace

IndexedPicture Quantise(const QImage& source, int colours) {
    const QImage picture = source.convertToFormat(QImage::Format_RGB32);
    std::unordered_map<QRgb, std::int64_t> histogram;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            ++histogram[picture.pixel(x, y) | 0xFF000000u];
        }
    }
    Box all;
    for (const auto& [rgb, count] : histogram) {
        all.colours.push_back({{qRed(rgb), qGreen(rgb), qBlue(rgb)}, count});
    }

    std::vector<Box> boxes{all};
    while (static_cast<int>(boxes.size()) < colours) {
        // The box with the most pixels times the widest spread is split next.
        std::size_t pick = boxes.size();
        std::int64_t best = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].colours.size() < 2) {
                continue;
            }
            // A box of 100 pixels with spread 10 scores 1000 and goes before one of 20 pixels with
            // spread 40, at 800.
            const std::int64_t score = boxes[i].Pixels() * boxes[i].Range(boxes[i].WidestAxis());
            if (score > best || pick == boxes.size()) {
                best = score;
                pick = i;
            }
        }
        Box upper;
        // With no box of two or more colours left, the palette stays shorter than asked.
        if (pick == boxes.size() || !Split(boxes[pick], upper)) {
            break;
        }
        boxes.push_back(std::move(upper));
    }

    IndexedPicture out;
    out.width = picture.width();
    out.height = picture.height();
    for (const Box& box : boxes) {
        out.palette.push_back(box.Mean());
    }
    // Worked out once per distinct colour. The nearest entry may be the mean of a box other than
    // the colour's own.
    std::unordered_map<QRgb, std::uint8_t> nearest;
    for (const auto& [rgb, count] : histogram) {
        int bestDistance = std::numeric_limits<int>::max();
        std::size_t bestIndex = 0;
        for (std::size_t i = 0; i < out.palette.size(); ++i) {
            const int d = Distance(rgb, out.palette[i]);
            if (d < bestDistance) {
                bestDistance = d;
                bestIndex = i;
            }
        }
        // Fits a byte while colours is at most 256.
        nearest[rgb] = static_cast<std::uint8_t>(bestIndex);
    }
    out.indices.reserve(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // The key must be formed just as in the histogram; operator[] would add an unknown key
            // with index 0.
            out.indices.push_back(nearest[picture.pixel(x, y) | 0xFF000000u]);
        }
    }
    return out;
}

} // namespace tq::splash
