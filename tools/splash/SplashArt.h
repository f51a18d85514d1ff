// Paints the splash and About picture: the product name over a staff, a metronome and two bars
// of a beat's waveform, in warm colours.
#pragma once

#include <QImage>

namespace tq::splash {

inline constexpr int kWidth = 376;  // the splash window's client area is 378 x 297, the
inline constexpr int kHeight = 295; // picture drawn at (1, 1)

QImage PaintSplash();

} // namespace tq::splash
