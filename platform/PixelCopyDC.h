// The common part of our device contexts: palettes are only remembered (pictures are drawn in
// true colour, so no entry needs mapping), and the part of a bitmap that the context can show is
// decoded to pixels once and then copied unscaled by the concrete context.
#pragma once

#include "DibPixels.h"
#include "Drawing.h"
#include "Geometry.h"

namespace tq {

class PixelCopyDC : public CDC {
public:
    HPALETTE selectedPalette() const { return m_hPalette; }

    HPALETTE SelectPalette(HPALETTE palette, bool forceBackground) override;
    // Returns 0: nothing to map in true colour.
    unsigned RealizePalette() override;
    // Copies the picture unscaled with its top-left corner at (xDest, yDest), replacing the
    // pixels below it and clipped to the context; returns the picture's height in scan lines,
    // also when all of it is clipped, and 0 for a picture that cannot be drawn. Only the part
    // inside VisibleRect is decoded, so a header declaring a huge picture costs no more than
    // the context's own size.
    int StretchDIBits(int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc,
                      int hSrc, std::span<const std::uint8_t> bits, const BITMAPINFO& info,
                      unsigned usage, std::uint32_t rop) final;

protected:
    // What the context can show, in its own coordinates; it may be larger than that, never
    // smaller.
    virtual Rect VisibleRect() const = 0;
    // Copies decoded pixels with their top-left corner at (x, y), clipping as it must.
    virtual void CopyPixels(int x, int y, const DibPixels& picture) = 0;

private:
    HPALETTE m_hPalette = nullptr;
};

} // namespace tq
