// The calculator window on a display of more device pixels to the point (the suite runs offscreen
// at scale 1 and under Xvfb with QT_SCALE_FACTOR 1.5 and 2): every bordered control is drawn at
// its scaled rectangle, and the window's icon comes from a picture at least as large as the size
// it is shown at.
#include "CalcWindowFixture.h"
#include "platform/qt/IconImages.h"

#include "res/CalcIconPictures.h"
#include "res/CalcTemplate.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cmath>

namespace tq::test {
namespace {

// Dialog units to logical pixels, base units 6 x 13.
double LogicalX(int dlu) {
    return (dlu * 6 + 2) / 4;
}
double LogicalY(int dlu) {
    return (dlu * 13 + 4) / 8;
}

// Where, along a row of the picture, the colour first changes from what it is at `from`,
// looking toward `to`; -1 when it does not.
int FirstChange(const QImage& picture, int y, int from, int to) {
    const QRgb background = picture.pixel(from, y);
    const int step = to > from ? 1 : -1;
    for (int x = from; x != to + step; x += step) {
        const QRgb here = picture.pixel(x, y);
        const int difference = std::abs(qRed(here) - qRed(background)) +
                               std::abs(qGreen(here) - qGreen(background)) +
                               std::abs(qBlue(here) - qBlue(background));
        if (difference > 24) {
            return x;
        }
    }
    return -1;
}

// The fields with a border, and the push buttons, draw their frame on their rectangle's edge:
// found in the window's picture at the template's rectangle times the scale, within a pixel.
TEST_F(CalcWindowTest, HiDpiBorderedControlsDrawnAtTheirScaledRectangles) {
    RunCalc([](QDialog* calc) {
        const double scale = calc->devicePixelRatioF();
        // A focused field draws its focus ring inside its frame; none here, so all look alike.
        if (QWidget* focused = calc->focusWidget()) {
            focused->clearFocus();
        }
        const QImage picture = calc->grab().toImage();
        ASSERT_EQ(picture.width(), std::lround(calc->width() * scale));
        int checked = 0;
        for (const ControlTemplate& c : kCalcTemplate.controls) {
            const bool bordered =
                c.kind == ControlKind::Edit && (c.style & cs::Border) != 0 &&
                c.id != IDC_CALC_BARS; // the up-down control stands at its right edge
            const bool button =
                c.kind == ControlKind::PushButton || c.kind == ControlKind::DefPushButton;
            if (!bordered && !button) {
                continue;
            }
            const double left = LogicalX(c.x) * scale;
            const double right = (LogicalX(c.x) + LogicalX(c.w)) * scale - 1;
            const int y = int((LogicalY(c.y) + LogicalY(c.h) / 2.0) * scale);
            const int span = int(std::ceil(3 * scale));
            const int foundLeft = FirstChange(picture, y, int(left) - span, int(left) + span);
            // Inward from outside on the left; outward from inside on the right, where a label
            // may follow the field closely ("Hz") and the field's own text never reaches.
            const int foundRight = FirstChange(picture, y, int(right) - span, int(right) + span);
            EXPECT_NEAR(foundLeft, left, 1.0) << "left edge of " << c.id << " at scale " << scale;
            EXPECT_NEAR(foundRight, right, 1.0)
                << "right edge of " << c.id << " at scale " << scale;
            ++checked;
        }
        EXPECT_EQ(checked, 29); // 19 bordered fields (the bars field aside), ten push buttons
    });
}

// For every size a desktop shows a window icon at (title bar, task bar, switcher), at this
// display's scale and at 1.5 and 2, the icon holds a picture at least that many device pixels
// wide; where a picture of exactly that size exists, that very picture is what is shown.
TEST_F(CalcWindowTest, HiDpiWindowIconFromASourceOfTheDeviceSize) {
    RunCalc([](QDialog* calc) {
        const QIcon icon = calc->windowIcon();
        const QList<QSize> sizes = icon.availableSizes();
        for (const double scale : {1.0, 1.5, 2.0, calc->devicePixelRatioF()}) {
            for (const int logical : {16, 22, 24, 32, 48, 64, 128}) {
                const int device = int(std::ceil(logical * scale));
                bool found = false;
                for (const QSize& size : sizes) {
                    found = found || size.width() >= device;
                }
                EXPECT_TRUE(found) << logical << " at scale " << scale;
            }
        }
        // The 32-point icon at scale 2 is the 64-pixel picture itself, not a stretched 32.
        QImage sixtyFour;
        for (const IconPicture& picture : kCalcIconPictures) {
            if (picture.size == 64) {
                sixtyFour = qt::PictureToImage(picture).convertToFormat(QImage::Format_ARGB32);
            }
        }
        ASSERT_FALSE(sixtyFour.isNull());
        const QImage shown =
            icon.pixmap(QSize(32, 32), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(shown.size(), QSize(64, 64));
        EXPECT_EQ(shown, sixtyFour);
    });
}

} // namespace
} // namespace tq::test
