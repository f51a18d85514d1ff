// Where a modal dialog opens: centred on its owner's window rectangle, or on the work area when
// there is no owner or the owner is hidden or minimised, then moved into the work area, its left
// and top edges winning when it is larger than the area.
#pragma once

#include "platform/Geometry.h"

namespace tq::qt {

// The top-left corner of a dialog of the given size. `centreOn` is the owner's rectangle, or
// the work area itself.
Point CentredPosition(const Rect& centreOn, int width, int height, const Rect& workArea);

} // namespace tq::qt
