/*
 * Draws the picture in layers on one QPainter: PaintSplash calls a function for each part, and
 * what is drawn later lies over what came before. The painter's pen, brush and font carry over
 * from one function to the next, so each sets those it uses. Positions are fixed pixels with y
 * growing downwards, so a new canvas size means moving many parts by hand.
 */
#include "SplashArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace tq::splash {
namespace {

const QColor kCream(255, 236, 200);
const QColor kAmber(255, 176, 64);
const QColor kEmber(232, 96, 40);

void PaintBackground(QPainter& p) {
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.0, QColor(34, 10, 30));
    sky.setColorAt(0.55, QColor(78, 28, 20));
    sky.setColorAt(1.0, QColor(30, 9, 12));
    p.fillRect(0, 0, kWidth, kHeight, sky);

    // The glow fades to full transparency at 210 pixels from its centre and stays so beyond, so
    // filling the whole canvas tints only the area around (150, 120).
    QRadialGradient glow(QPointF(150, 120), 210);
    glow.setColorAt(0.0, QColor(255, 150, 50, 110));
    glow.setColorAt(0.6, QColor(200, 70, 30, 40));
    glow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(0, 0, kWidth, kHeight, glow);
}

// Five staff lines with a few notes running along them.
void PaintStaff(QPainter& p) {
    const int top = 28;
    const int gap = 9;
    p.setPen(QPen(QColor(255, 230, 190, 70), 1.0));
    for (int i = 0; i < 5; ++i) {
        // The half pixel centres the 1-pixel pen on a pixel row; on a whole y, antialiasing would
        // smear the line over two rows.
        p.drawLine(QPointF(14, top + i * gap + 0.5), QPointF(282, top + i * gap + 0.5));
    }
    QFont notes("DejaVu Sans");
    notes.setPixelSize(30);
    p.setFont(notes);
    struct Note {
        int x;
        int line; // half gaps below the top line
        const char* glyph;
        int alpha;
    };
    const Note kNotes[] = {
        {28, 6, "\u2669", 150},  {62, 3, "\u266A", 170},  {100, 5, "\u266B", 190},
        {146, 1, "\u266C", 170}, {196, 4, "\u2669", 150}, {232, 2, "\u266B", 130},
    };
    for (const Note& n : kNotes) {
        QColor c = kAmber;
        c.setAlpha(n.alpha);
        p.setPen(c);
        p.drawText(QPointF(n.x, top + n.line * gap / 2.0 + 12), QString::fromUtf8(n.glyph));
    }
}

void PaintMetronome(QPainter& p) {
    const QPointF pivot(328, 150);
    // The path of the pendulum's tip, dotted, behind the body.
    QColor path = kAmber;
    path.setAlpha(120);
    p.setPen(QPen(path, 1.6, Qt::DotLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const double reach = 112;
    // drawArc takes sixteenths of a degree, counterclockwise from three o'clock: from 62 to 118
    // degrees, 28 to each side of upright.
    p.drawArc(QRectF(pivot.x() - reach, pivot.y() - reach, 2 * reach, 2 * reach), 16 * 62, 16 * 56);

    QPainterPath body;
    body.moveTo(296, 176);
    body.lineTo(360, 176);
    body.lineTo(340, 36);
    body.lineTo(316, 36);
    body.closeSubpath();
    QLinearGradient wood(296, 0, 360, 0);
    wood.setColorAt(0.0, QColor(120, 58, 22));
    wood.setColorAt(0.5, QColor(170, 92, 40));
    wood.setColorAt(1.0, QColor(92, 40, 16));
    p.setPen(QPen(QColor(60, 22, 8), 1.5));
    p.setBrush(wood);
    p.drawPath(body);

    // The scale behind the pendulum.
    QPainterPath face;
    face.moveTo(314, 150);
    face.lineTo(342, 150);
    face.lineTo(334, 50);
    face.lineTo(322, 50);
    face.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 226, 180));
    p.drawPath(face);
    p.setPen(QPen(QColor(120, 60, 30), 1.0));
    for (int y = 58; y < 146; y += 8) {
        p.drawLine(QPointF(326, y), QPointF(330, y));
    }

    const double swing = 14.0 * std::numbers::pi / 180.0;
    // y grows downwards, hence the minus on the cosine. The tip leans 14 degrees right: about (328
    // + 25.2, 150 - 100.9) = (353.2, 49.1).
    const QPointF tip = pivot + QPointF(std::sin(swing) * 104, -std::cos(swing) * 104);
    p.setPen(QPen(QColor(60, 30, 20), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(pivot, tip);
    const QPointF weight = pivot + QPointF(std::sin(swing) * 70, -std::cos(swing) * 70);
    // Turned about its own centre by the same 14 degrees as swing, so the weight lies square on
    // the rod. restore brings back the canvas coordinates for the parts that follow.
    p.save();
    p.translate(weight);
    p.rotate(14.0);
    p.setPen(QPen(QColor(60, 22, 8), 1.0));
    p.setBrush(kAmber);
    p.drawRoundedRect(QRectF(-7, -5, 14, 10), 2, 2);
    p.restore();

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 22, 8));
    p.drawRect(QRectF(292, 174, 72, 6));
}

void PaintTitle(QPainter& p) {
    QFont title("DejaVu Serif");
    title.setPixelSize(47);
    title.setBold(true);
    title.setItalic(true);
    // The title becomes a path so that one shape serves both the offset shadow and the letters,
    // which take a gradient fill and an outline.
    QPainterPath text;
    text.addText(QPointF(18, 140), title, QStringLiteral("Tempolar"));

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 4, 8, 150));
    p.drawPath(text.translated(3, 3));
    QLinearGradient gold(0, 100, 0, 145);
    gold.setColorAt(0.0, QColor(255, 244, 214));
    gold.setColorAt(0.55, QColor(255, 196, 92));
    gold.setColorAt(1.0, QColor(232, 120, 44));
    p.setBrush(gold);
    p.setPen(QPen(QColor(110, 40, 12), 1.0));
    p.drawPath(text);

    QFont sub("DejaVu Sans");
    sub.setPixelSize(12);
    sub.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    p.setFont(sub);
    p.setPen(kCream);
    p.drawText(QPointF(22, 168), QStringLiteral("tempo \u00B7 pitch \u00B7 delay \u00B7 sample"));
    p.drawText(QPointF(22, 184), QStringLiteral("calculator for musicians"));
}

// Two bars of four beats: each beat a decaying burst, the first of each bar the strongest.
void PaintWaveform(QPainter& p) {
    const double left = 14;
    const double right = kWidth - 14;
    const double mid = 232;
    const double beats = 8;
    const double beatWidth = (right - left) / beats;

    QPainterPath wave;
    QPainterPath lower;
    wave.moveTo(left, mid);
    for (double x = left; x <= right; x += 0.5) {
        const double t = (x - left) / beatWidth;
        const double phase = t - std::floor(t);
        const bool downbeat = static_cast<int>(std::floor(t)) % 4 == 0;
        // A burst starts at 31.2 on a downbeat or 20.2 otherwise and decays: half a beat on, a
        // downbeat is down to about 3.1. The 1.2 keeps a thin trace between bursts.
        const double level = (downbeat ? 30.0 : 19.0) * std::exp(-phase * 5.5) + 1.2;
        // The turns within a beat are phase * (9 - 5 * phase): none at phase 0 and 4 whole ones at
        // phase 1, so the curve meets mid at every beat boundary. The oscillation is fast at first
        // and slower later.
        const double carrier = std::sin(2 * std::numbers::pi * phase * (9.0 - 5.0 * phase));
        wave.lineTo(x, mid - level * std::fabs(carrier));
        lower.lineTo(x, mid + level * std::fabs(carrier) * 0.8);
    }
    QPainterPath shape = wave;
    // Runs from right to left, so the outline goes out along the top and back along the bottom;
    // forwards it would cross itself.
    for (int i = static_cast<int>(lower.elementCount()) - 1; i >= 0; --i) {
        const QPainterPath::Element e = lower.elementAt(i);
        shape.lineTo(e.x, e.y);
    }
    shape.closeSubpath();

    QLinearGradient fire(0, mid - 32, 0, mid + 26);
    fire.setColorAt(0.0, QColor(255, 230, 150));
    fire.setColorAt(0.45, kAmber);
    fire.setColorAt(1.0, kEmber);
    p.setPen(Qt::NoPen);
    p.setBrush(fire);
    p.drawPath(shape);

    // Beat marks under the wave, bar lines taller.
    for (int b = 0; b <= 8; ++b) {
        const double x = left + b * beatWidth;
        const bool bar = b % 4 == 0;
        p.setPen(QPen(QColor(255, 220, 170, bar ? 190 : 110), bar ? 1.5 : 1.0));
        p.drawLine(QPointF(x, mid + 30), QPointF(x, mid + (bar ? 42 : 36)));
    }
    p.setPen(QPen(QColor(255, 220, 170, 80), 1.0));
    p.drawLine(QPointF(left, mid + 30.5), QPointF(right, mid + 30.5));
}

void PaintFooter(QPainter& p) {
    QFont small("DejaVu Sans");
    small.setPixelSize(10);
    p.setFont(small);
    p.setPen(QColor(230, 190, 150));
    p.drawText(QPointF(16, 286), QStringLiteral("Version 1.0  \u00B7  www.varnok.example"));
    QFont tempo("DejaVu Sans");
    tempo.setPixelSize(13);
    p.setFont(tempo);
    p.setPen(kCream);
    p.drawText(QRectF(0, 272, kWidth - 16, 18), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("\u2669 = 120"));
}

} // namespace

QImage PaintSplash() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Must come first: a new QImage holds uninitialised pixels, and the background fills them all.
    PaintBackground(p);
    PaintStaff(p);
    PaintMetronome(p);
    PaintWaveform(p);
    PaintTitle(p);
    PaintFooter(p);
    return image;
}

} // namespace tq::splash
