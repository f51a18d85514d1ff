// The icon check compares the committed pictures with what the generator draws here. It must take
// the few levels by which another processor's blending puts an anti-aliased edge, and still catch
// a real change of the drawing: a shape moved by a pixel, a colour changed.
#include "IconArt.h"
#include "PictureMatch.h"
#include "platform/qt/IconImages.h"
#include "res/CalcIconPictures.h"
#include "support/RowName.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <vector>

namespace tq::test {
namespace {

QImage Committed(int size) {
    const QImage image(QStringLiteral(TQ_ICONS_DIR "/%1x%1/example.varnok.Tempolar.png").arg(size));
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage Drawn(int size) {
    return icon::Paint(icon::MetronomeShapes(), size);
}

int Clamp(int level) {
    return std::clamp(level, 0, 255);
}

// Moves a pixel's green by `levels`, as stored in the file (not premultiplied).
void ShiftGreen(QImage& image, int x, int y, int levels) {
    const QRgb p = image.pixel(x, y);
    image.setPixel(x, y, qRgba(qRed(p), Clamp(qGreen(p) + levels), qBlue(p), qAlpha(p)));
}

TEST(IconMatch, CommittedIconsMatchTheDrawingHere) {
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        EXPECT_EQ(icon::PictureDifference(Committed(size), Drawn(size)), QString()) << size;
    }
}

// The differences a machine with AVX-512 drew: one level of green on semi-transparent edges.
TEST(IconMatch, TakesTheDifferencesSeenOnAnotherProcessor) {
    QImage small = Committed(24);
    ASSERT_FALSE(small.isNull());
    ASSERT_GT(qAlpha(small.pixel(16, 5)), 0);
    ASSERT_LT(qAlpha(small.pixel(16, 5)), 255) << "the pixel lies on an edge";
    ShiftGreen(small, 16, 5, -1);
    EXPECT_EQ(icon::PictureDifference(small, Drawn(24)), QString());

    QImage large = Committed(128);
    ASSERT_FALSE(large.isNull());
    ShiftGreen(large, 37, 38, -1);
    ShiftGreen(large, 22, 85, -1);
    EXPECT_EQ(icon::PictureDifference(large, Drawn(128)), QString());
}

// Every edge pixel of every size a few levels off in every channel, in either direction.
TEST(IconMatch, TakesAFewLevelsOnEveryEdgePixel) {
    for (const int size : {16, 24, 48, 128}) {
        for (const int levels : {-3, 3}) {
            QImage image = Committed(size);
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const QRgb p = image.pixel(x, y);
                    if (qAlpha(p) > 0 && qAlpha(p) < 255) {
                        image.setPixel(x, y,
                                       qRgba(Clamp(qRed(p) + levels), Clamp(qGreen(p) + levels),
                                             Clamp(qBlue(p) + levels), qAlpha(p)));
                    }
                }
            }
            EXPECT_EQ(icon::PictureDifference(image, Drawn(size)), QString())
                << size << " px, " << levels << " levels";
        }
    }
}

// A drawing that differs from the generator's in one thing, and the icon sizes it shows in.
struct ChangeCase {
    const char* name;
    std::function<void(std::vector<icon::Shape>&, std::vector<icon::Point>&)> change;
};

// The shape with the most corners that is drawn at every size: the winding key's wing.
std::size_t KeyWing(const std::vector<icon::Shape>& shapes) {
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        if (shapes[i].kind == icon::ShapeKind::Polygon && shapes[i].fill.to != 0 &&
            shapes[i].minSize == 0 && shapes[i].points.size() == 4 && shapes[i].points[0].x > 100) {
            return i;
        }
    }
    ADD_FAILURE() << "no key wing in the drawing";
    return 0;
}

const ChangeCase kChanges[] = {
    // One canvas unit is one pixel at 128 px.
    {"KeyWingMovedRightByAPixel",
     [](std::vector<icon::Shape>& shapes, std::vector<icon::Point>& moved) {
         const std::size_t i = KeyWing(shapes);
         moved.assign(shapes[i].points.begin(), shapes[i].points.end());
         for (auto& p : moved) {
             p.x += 1;
         }
         shapes[i].points = moved;
     }},
    {"KeyWingMovedDownByAPixel",
     [](std::vector<icon::Shape>& shapes, std::vector<icon::Point>& moved) {
         const std::size_t i = KeyWing(shapes);
         moved.assign(shapes[i].points.begin(), shapes[i].points.end());
         for (auto& p : moved) {
             p.y += 1;
         }
         shapes[i].points = moved;
     }},
    // Sixteen levels more green on the key's red: 0xD83030 to 0xD84030.
    {"KeyColourChanged",
     [](std::vector<icon::Shape>& shapes, std::vector<icon::Point>&) {
         const std::size_t i = KeyWing(shapes);
         shapes[i].fill.from += 0x001000;
     }},
    {"OutlineColourChanged",
     [](std::vector<icon::Shape>& shapes, std::vector<icon::Point>&) {
         shapes[0].stroke = 0x3C2C14; // the plinth's dark outline, lighter by 30 levels a channel
     }},
};

void PrintTo(const ChangeCase& change, std::ostream* out) {
    *out << change.name;
}

class IconChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(IconChange, IsCaught) {
    const auto original = icon::MetronomeShapes();
    std::vector<icon::Shape> shapes(original.begin(), original.end());
    std::vector<icon::Point> moved;
    GetParam().change(shapes, moved);
    for (const int size : {48, 128, 256}) {
        EXPECT_NE(icon::PictureDifference(Committed(size), icon::Paint(shapes, size)), QString())
            << size << " px";
    }
}

INSTANTIATE_TEST_SUITE_P(Drawing, IconChange, ::testing::ValuesIn(kChanges), RowName());

// The pixels built into the program (res/icon_pixels.py) are the committed files as Qt's own PNG
// reader decodes them, every size, every pixel and its alpha.
TEST(IconMatch, BuiltInPixelsAreTheCommittedPictures) {
    ASSERT_EQ(kCalcIconPictures.size(), 8u);
    for (const IconPicture& picture : kCalcIconPictures) {
        const QImage committed = Committed(picture.size);
        ASSERT_FALSE(committed.isNull()) << picture.size;
        const QImage built = qt::PictureToImage(picture);
        ASSERT_EQ(built.size(), committed.size()) << picture.size;
        EXPECT_EQ(built, committed) << picture.size;
    }
}

TEST(IconMatch, OtherSizeIsADifference) {
    EXPECT_NE(icon::PictureDifference(Committed(24), Drawn(22)), QString());
    EXPECT_NE(icon::PictureDifference(QImage(), Drawn(22)), QString());
}

} // namespace
} // namespace tq::test

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
