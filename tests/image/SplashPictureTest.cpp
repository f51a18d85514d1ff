// The program's own splash picture: an 8-bit file with a full colour table that the reader takes
// whole and that fills the splash window's client area (378 x 297) when drawn at (1, 1).
#include "image/Dib.h"
#include "platform/MemoryDC.h"

#include <gtest/gtest.h>

namespace tq::test {
namespace {

constexpr std::uint32_t kBackground = 0x00000000u; // transparent: the picture draws opaque

TEST(SplashPicture, ReadWhole) {
    CDib dib;
    ASSERT_EQ(dib.Load(TQ_SPLASH_FILE), 1);
    const BITMAPINFOHEADER& h = dib.m_pInfo->bmiHeader;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 376);
    EXPECT_EQ(h.biHeight, 295);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biCompression, BI_RGB);
    EXPECT_EQ(CDib::ColorCount(h), 256u);
    EXPECT_EQ(dib.m_nBitsLength, 376u * 295u);
}

TEST(SplashPicture, FillsTheClientAreaBesideTheOnePixelMargin) {
    CDib dib;
    ASSERT_EQ(dib.Load(TQ_SPLASH_FILE), 1);
    MemoryDC dc(378, 297, kBackground);
    EXPECT_EQ(dib.Draw(dc, 1, 1), 295);
    for (int y = 0; y < 297; ++y) {
        for (int x = 0; x < 378; ++x) {
            const bool picture = x >= 1 && x <= 376 && y >= 1 && y <= 295;
            ASSERT_EQ(dc.pixel(x, y) != kBackground, picture) << x << ", " << y;
        }
    }
}

} // namespace
} // namespace tq::test
