// Template 100, the splash and About window: a plain popup with a thin border and no controls.
#pragma once

#include "platform/DialogTemplate.h"

namespace tq {

extern const DialogTemplate kSplashTemplate;

} // namespace tq
