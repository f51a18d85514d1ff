// The device context of the Qt backend: draws on whatever a QPainter paints (a window during its
// paint, or an image).
#pragma once

#include "../PixelCopyDC.h"

class QPainter;

namespace tq {

class PainterDC : public PixelCopyDC {
public:
    explicit PainterDC(QPainter& painter);

    // Whole pixels of the painter's logical coordinates, with no smoothing.
    void FillRect(const Rect& rect, std::uint32_t rgb) override;

private:
    // The device's pixels (and the painter's clip, if it has one) in the painter's logical
    // coordinates.
    Rect VisibleRect() const override;
    // The painter clips.
    void CopyPixels(int x, int y, const DibPixels& picture) override;

    QPainter& m_painter;
};

} // namespace tq
