// Writes an 8-bit BMP file with a full 256-entry colour table and bottom-up rows.
#pragma once

#include "MedianCut.h"

#include <string>

namespace tq::splash {

// Entries past the picture's palette are written black. False when the file can't be written.
bool WriteBmp8(const IndexedPicture& picture, const std::string& path);

} // namespace tq::splash
