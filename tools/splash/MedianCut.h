// Reduces a true-colour picture to at most 256 colours (median cut) for the 8-bit splash file.
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace tq::splash {

struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<QRgb> palette;         // at most 256 colours
    std::vector<std::uint8_t> indices; // top row first, one byte per pixel
};

// The palette splits the colour space at the median pixel of the widest box until there are
// `colours` boxes, each becoming its pixels' mean colour; every pixel takes the nearest entry.
IndexedPicture Quantise(const QImage& picture, int colours);

} // namespace tq::splash
