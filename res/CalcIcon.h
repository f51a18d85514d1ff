// Icon 128, the program's icon: a wooden metronome, as a 32 x 32 and a 16 x 16 picture of 16
// colours, and as the finer pictures of res/icons that the desktop shows.
#pragma once

#include "platform/Icon.h"

namespace tq {

extern const IconResource kCalcIcon;

} // namespace tq
