// The device context of the Qt backend: draws on whatever a QPainter paints (a window during its
// paint, or an image).
#pragma once

#include "../Drawing.h"

class QPainter;

namespace tq {

class PainterDC : public CDC {
public:
    explicit PainterDC(QPainter& painter);

    HPALETTE selectedPalette() const { return m_hPalette; }

    HPALETTE SelectPalette(HPALETTE palette, bool forceBackground) override;
    // Returns 0: Qt paints in true colour, so no entry needs mapping.
    unsigned RealizePalette() override;
    // Draws the picture unscaled with its top-left corner at (xDest, yDest), replacing the
    // pixels below it; the painter clips. Returns the picture's height in scan lines.
    int StretchDIBits(int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc,
                      int hSrc, std::span<const std::uint8_t> bits, const BITMAPINFO& info,
                      unsigned usage, std::uint32_t rop) override;

private:
    QPainter& m_painter;
    HPALETTE m_hPalette = nullptr;
};

} // namespace tq
