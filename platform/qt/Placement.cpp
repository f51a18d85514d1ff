#include "platform/qt/Placement.h"

namespace tq::qt {

Point CentredPosition(const Rect& centreOn, int width, int height, const Rect& workArea) {
    // The centre and the halves divide with truncation toward zero, as the window system does.
    const int centreX = (centreOn.left + centreOn.right) / 2;
    const int centreY = (centreOn.top + centreOn.bottom) / 2;
    int left = centreX - width / 2;
    int top = centreY - height / 2;
    if (left + width > workArea.right) {
        left = workArea.right - width;
    }
    if (top + height > workArea.bottom) {
        top = workArea.bottom - height;
    }
    if (left < workArea.left) {
        left = workArea.left;
    }
    if (top < workArea.top) {
        top = workArea.top;
    }
    return {left, top};
}

} // namespace tq::qt
