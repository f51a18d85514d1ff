// The Qt device context: a bitmap drawn through a QPainter onto a QImage.
#include "platform/qt/PainterDC.h"
#include "BmpFixture.h"
#include "image/Dib.h"
#include "platform/MemoryDC.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <string>

namespace tq::test {
namespace {

constexpr QRgb kBackground = 0xFF204060u;

// A 100 x 50 picture, 8 bits: the bottom stored row in entry 1, the others in entry 2, and the
// top-left pixel in entry 3.
Bytes Picture100x50() {
    std::vector<Bytes> rows(50, Bytes(100, 2));
    rows[0].assign(100, 1);
    rows[49][0] = 3;
    BmpSpec spec;
    spec.width = 100;
    spec.height = 50;
    spec.colours = Ramp(4);
    spec.clrUsed = 4;
    spec.pixels = PadRows(rows);
    return BuildBmp(spec);
}

TEST(PainterDC, DrawsUnscaledAtOneOne) {
    const ScratchFolder folder;
    const std::string path = folder.Write("p.bmp", Picture100x50());
    CDib dib;
    ASSERT_EQ(dib.Load(path.c_str()), 1);

    QImage target(103, 53, QImage::Format_ARGB32);
    target.fill(kBackground);
    {
        QPainter painter(&target);
        PainterDC dc(painter);
        HPALETTE palette = dib.MakePalette();
        const HPALETTE previous = dc.SelectPalette(palette, false);
        dc.RealizePalette();
        EXPECT_EQ(dib.Draw(dc, 1, 1), 50);
        EXPECT_EQ(dc.SelectPalette(previous, false), palette);
        DeleteObject(palette);
    }
    const std::vector<RGBQUAD> ramp = Ramp(4);
    EXPECT_EQ(target.pixel(0, 0), kBackground);
    EXPECT_EQ(target.pixel(1, 1), Argb(ramp[3]));
    EXPECT_EQ(target.pixel(2, 1), Argb(ramp[2]));
    EXPECT_EQ(target.pixel(100, 49), Argb(ramp[2]));
    EXPECT_EQ(target.pixel(1, 50), Argb(ramp[1]));
    EXPECT_EQ(target.pixel(100, 50), Argb(ramp[1]));
    EXPECT_EQ(target.pixel(101, 50), kBackground);
    EXPECT_EQ(target.pixel(100, 51), kBackground);
    EXPECT_EQ(target.pixel(0, 25), kBackground);
}

// FillRect on both contexts: the rectangle's pixels (right and bottom edges outside) take the
// colour, clipped to the 10 x 6 surface; nothing else changes. Expected: each pixel inside the
// rectangle and the surface alike.
TEST(PainterDC, FillRectFillsTheRectangleClippedLikeTheMemoryContext) {
    constexpr std::uint32_t kColour = 0xF0A030;
    const Rect rects[] = {
        {2, 1, 5, 4},   // inside
        {0, 0, 10, 6},  // the whole surface
        {-3, -2, 2, 3}, // over the top-left corner
        {8, 4, 20, 30}, // over the bottom-right corner
        {4, 0, 5, 6},   // a line one pixel wide
        {3, 3, 3, 5},   // empty
        {6, 4, 2, 1},   // inverted
        {12, 0, 15, 6}, // beside the surface
    };
    for (const Rect& rect : rects) {
        SCOPED_TRACE(std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
                     std::to_string(rect.right) + "," + std::to_string(rect.bottom));
        QImage target(10, 6, QImage::Format_ARGB32);
        target.fill(kBackground);
        {
            QPainter painter(&target);
            PainterDC dc(painter);
            dc.FillRect(rect, kColour);
        }
        MemoryDC memory(10, 6, kBackground);
        memory.FillRect(rect, kColour);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 10; ++x) {
                const bool inside =
                    x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                const QRgb expected = inside ? (0xFF000000u | kColour) : kBackground;
                EXPECT_EQ(target.pixel(x, y), expected) << x << "," << y;
                EXPECT_EQ(memory.pixel(x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST(PainterDC, RefusedCallLeavesTheImage) {
    const CDib dib; // the 640 x 480 default
    QImage target(4, 4, QImage::Format_ARGB32);
    target.fill(kBackground);
    {
        QPainter painter(&target);
        PainterDC dc(painter);
        const BITMAPINFO& info = *dib.m_pInfo;
        const std::span<const std::uint8_t> bits(dib.m_pBits, dib.m_nBitsLength);
        EXPECT_EQ(
            dc.StretchDIBits(0, 0, 1280, 960, 0, 0, 640, 480, bits, info, DIB_RGB_COLORS, SRCCOPY),
            0)
            << "scaling is not supported";
        EXPECT_EQ(
            dc.StretchDIBits(0, 0, 640, 480, 0, 0, 640, 480, bits, info, DIB_RGB_COLORS, SRCCOPY),
            480);
    }
    EXPECT_EQ(target.pixel(3, 3), 0xFF000000u);
}

// A picture wider than 16384 pixels, 3 rows top-down, 24 bits: pixel (x, r) is red r, green
// x % 256, blue x / 256.
Bytes WidePicture(std::int32_t width) {
    std::vector<Bytes> rows;
    for (int r = 0; r < 3; ++r) {
        Bytes row;
        for (std::int32_t x = 0; x < width; ++x) {
            row.insert(row.end(),
                       {static_cast<std::uint8_t>(x / 256), static_cast<std::uint8_t>(x % 256),
                        static_cast<std::uint8_t>(r)});
        }
        rows.push_back(row);
    }
    BmpSpec spec;
    spec.width = width;
    spec.height = -3;
    spec.bitCount = 24;
    spec.pixels = PadRows(rows);
    return BuildBmp(spec);
}

QRgb WideColour(int x, int r) {
    return qRgb(r, x % 256, x / 256);
}

// Drawn through a moved and clipped painter, as a dialog paints its client area, on a plain
// image and on one with two device pixels to the logical one: the part in view shows, clipped.
TEST(PainterDC, PictureWiderThanSixteenThousandPixelsDrawsClipped) {
    const std::int32_t width = 20000;
    const ScratchFolder folder;
    const std::string path = folder.Write("wide.bmp", WidePicture(width));
    CDib dib;
    ASSERT_EQ(dib.Load(path.c_str()), 1);

    for (const int ratio : {1, 2}) {
        SCOPED_TRACE(ratio);
        QImage target(64 * ratio, 48 * ratio, QImage::Format_ARGB32);
        target.setDevicePixelRatio(ratio);
        target.fill(kBackground);
        {
            QPainter painter(&target);
            painter.translate(10, 5);
            painter.setClipRect(QRect(0, 0, 30, 20));
            PainterDC dc(painter);
            // Columns 19980 to 19999 at logical x 0 to 19 of the clip, rows at y 2 to 4.
            EXPECT_EQ(dib.Draw(dc, 20 - width, 2), 3);
        }
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                const int column = x - 10 - (20 - width);
                const int row = y - 5 - 2;
                const bool shown = x >= 10 && x < 30 && row >= 0 && row < 3;
                ASSERT_EQ(target.pixel(x * ratio, y * ratio),
                          shown ? WideColour(column, row) : kBackground)
                    << x << ", " << y;
            }
        }
    }
}

struct CrossCheckCase {
    const char* name;
    std::string (*file)(const ScratchFolder&);
};

std::string Written(const ScratchFolder& folder, BmpSpec spec) {
    return folder.Write("check.bmp", BuildBmp(spec));
}

BmpSpec Spec(std::int32_t width, std::int32_t height, std::uint16_t bitCount, std::size_t colours) {
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitCount = bitCount;
    spec.colours = Ramp(colours);
    std::vector<Bytes> rows;
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bitCount + 7) / 8;
    for (std::int32_t r = 0; r < (height < 0 ? -height : height); ++r) {
        Bytes row;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            row.push_back(static_cast<std::uint8_t>(r * 37 + static_cast<int>(i) * 11));
        }
        rows.push_back(row);
    }
    spec.pixels = PadRows(rows);
    return spec;
}

using tq::test::PrintTo;

// Qt's own BMP reader, written independently of ours, must see the same picture.
const CrossCheckCase kCrossCheckCases[] = {
    {"SplashPicture", [](const ScratchFolder&) { return std::string(TQ_SPLASH_FILE); }},
    {"Bit1", [](const ScratchFolder& f) { return Written(f, Spec(13, 5, 1, 2)); }},
    {"Bit4", [](const ScratchFolder& f) { return Written(f, Spec(7, 4, 4, 16)); }},
    {"Bit8", [](const ScratchFolder& f) { return Written(f, Spec(9, 6, 8, 256)); }},
    {"Bit8TopDown", [](const ScratchFolder& f) { return Written(f, Spec(9, -6, 8, 256)); }},
    {"Bit24", [](const ScratchFolder& f) { return Written(f, Spec(5, 3, 24, 0)); }},
    {"Bit32", [](const ScratchFolder& f) { return Written(f, Spec(4, 3, 32, 0)); }},
};

class PainterDCCrossCheck : public ::testing::TestWithParam<CrossCheckCase> {};

TEST_P(PainterDCCrossCheck, SameAsQtReader) {
    const ScratchFolder folder;
    const std::string path = GetParam().file(folder);
    const QImage reference =
        QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(reference.isNull());

    CDib dib;
    ASSERT_EQ(dib.Load(path.c_str()), 1);
    QImage drawn(reference.size(), QImage::Format_ARGB32);
    drawn.fill(0u);
    {
        QPainter painter(&drawn);
        PainterDC dc(painter);
        EXPECT_EQ(dib.Draw(dc, 0, 0), reference.height());
    }
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
            ASSERT_EQ(drawn.pixel(x, y), reference.pixel(x, y)) << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PainterDCCrossCheck, ::testing::ValuesIn(kCrossCheckCases),
                         RowName());

// On a display of two device pixels to the point the picture is stretched; smoothly, so a sharp
// black-white edge gets grey steps, where a blocky stretch would keep only black and white.
TEST(PainterDC, StretchesSmoothlyOnADenserDisplay) {
    std::vector<Bytes> rows(4, Bytes{0, 1, 0, 1, 0, 1, 0, 1});
    BmpSpec spec;
    spec.width = 8;
    spec.height = 4;
    spec.colours = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    spec.clrUsed = 2;
    spec.pixels = PadRows(rows);
    const ScratchFolder folder;
    const std::string path = folder.Write("edges.bmp", BuildBmp(spec));
    CDib dib;
    ASSERT_EQ(dib.Load(path.c_str()), 1);

    QImage target(2 * 10, 2 * 6, QImage::Format_ARGB32);
    target.setDevicePixelRatio(2.0);
    target.fill(kBackground);
    {
        QPainter painter(&target);
        PainterDC dc(painter);
        EXPECT_EQ(dib.Draw(dc, 1, 1), 4);
    }
    int black = 0;
    int white = 0;
    int between = 0;
    for (int y = 2; y < 2 + 8; ++y) {
        for (int x = 2; x < 2 + 16; ++x) {
            const int grey = qGray(target.pixel(x, y));
            (grey == 0 ? black : grey == 255 ? white : between) += 1;
        }
    }
    EXPECT_GT(black, 0);
    EXPECT_GT(white, 0);
    EXPECT_GT(between, 0) << "the stretch is blocky";
}

} // namespace
} // namespace tq::test

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0); // no display needed, also when listing tests
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
