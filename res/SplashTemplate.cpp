#include "res/SplashTemplate.h"

#include "res/ResourceIds.h"

namespace tq {

// No caption, no system menu and not visible at first: the modal run centres it over its owner
// before showing it.
constexpr DialogTemplate kSplashTemplate{
    .id = IDD_SPLASH,
    .x = 0,
    .y = 0,
    .w = 252,
    .h = 183,
    .style = ws::Popup | ws::Border,
    .caption = "",
    .fontFace = "MS Sans Serif",
    .pointSize = 8,
    .controls = {},
    .lists = {},
};

} // namespace tq
