// Where the bar lines and beat ticks of a sample fall across a picture of it: one line per beat of
// its tempo from its start, a bar line every kBeatsPerBar beats. The spacing comes from the tempo
// alone and is never stretched to the length: a loop's last bar line meets its end, while the grid
// of a cut that is not a loop runs on at its tempo and meets the end wherever it falls, so the
// drift of the hits against it shows.
#pragma once

#include <vector>

namespace tq::tempo {

struct GridLine {
    double at; // from 0 (the start) to 1 (the end) of the sample
    bool bar;  // a bar line; else a beat tick
    friend bool operator==(const GridLine&, const GridLine&) = default;
};

// The most beats a grid is drawn for; a longer sample has none.
inline constexpr double kMostGridBeats = 100000;

// The lines of a sample `beats` beats long (its length times its tempo / 60), from 0 to 1 in
// order. A line within a thousandth of a beat of the end counts as lying on it, so a loop's last
// bar line is at 1 exactly. None for a count that is not positive and finite, or above
// kMostGridBeats.
std::vector<GridLine> BeatGrid(double beats);

} // namespace tq::tempo
