// The program's icon as drawn by tools/icon, at every size of res/icons: the PNG files' pixels
// (res/icon_pixels.py), built into the program so that its window shows a sharp icon at any
// display scale, installed or not, and sets it without decoding a picture.
#pragma once

#include "platform/Icon.h"

#include <array>

namespace tq {

extern const std::array<IconPicture, 8> kCalcIconPictures;

} // namespace tq
