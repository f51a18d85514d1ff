// Painting a dialog window: valid only between the start and the end of its OnPaint. The paint
// context and any device context of the same window share one painter.
#pragma once

namespace tq {

class CDC;
struct IconResource;

class WindowPainting {
public:
    virtual ~WindowPainting() = default;

    virtual CDC* PaintDC() = 0;
    virtual void EraseIconBackground() = 0;
    virtual void DrawIcon(int x, int y, const IconResource& icon) = 0;
};

} // namespace tq
