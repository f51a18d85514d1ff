// How an onset envelope repeats: its autocorrelation and the peaks in it, how sharply it folds at
// a given period, and how many separate attacks it holds. The tools the stages of the analysis
// (MusicPeriod.h, and the loop test in TempoAnalysis.cpp) are built of; none of them decides
// anything about music.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace tq::tempo {

// A repetition is weak below this: no beat is heard in an envelope that repeats less, and a band
// that repeats less has no say.
constexpr double kLeastStrength = 0.15;

// The median of `values` (the upper one of an even count); 0 for none.
double Median(std::vector<double> values);

// The envelope's autocorrelation less its mean, each lag divided by its overlap and the whole by
// the value at lag 0: 1 at a lag where the envelope repeats exactly. Lags 0 to `longest`.
std::vector<double> Autocorrelation(std::span<const float> envelope, std::size_t longest);

// The highest lag within `reach` of `around` (inside 1..rho's end), refined to the top of the
// parabola through it and its neighbours, and its height; lag 0 and height -1 when none lies
// there.
struct Peak {
    double lag = 0;
    double height = -1;
};
Peak PeakNear(const std::vector<double>& rho, double around, double reach);

// How far from a lag its peak may lie: a value of rounding and the small spread of a played or
// swung beat (1.5 %).
double Reach(double lag);

// Whether `count` steps of a grid make a power of two of them or three times one (1, 2, 3, 4, 6, 8,
// 12... up to `most` and three times `most`), each within `tolerance` of itself: the steps of a
// pulse in a bar, or of a sound's finest grid in a loop of a beat or two. With PowersOfTwo, only
// 1, 2, 4, 8... count.
enum class GridCounts { WithThrees, PowersOfTwo };
bool WholeGrid(double count, double tolerance, double most,
               GridCounts counts = GridCounts::WithThrees);

// The number of separate attacks: peaks of the envelope that stand clearly out of its usual level
// (its median plus ten median deviations, or twice the median where that is less, as in a short
// sound full of hits over a cymbal's wash; and at least a twentieth of the way to its highest
// value) and are the highest within 50 ms. Silence and a steady sound have none; noise none but
// its start, as its peaks stay within about 1.6 times its median.
std::size_t CountOnsets(std::span<const float> envelope, double rate);

// How sharply the envelope folds at `period` values: the envelope is laid out in rows of the
// period, and the column with the highest mean gives the fold. A period at which the hits recur
// throughout folds to the mean height of a hit; an unrelated one to little more than the mean.
double Fold(std::span<const float> envelope, double period);

// The fold over periods from `shortest` to `longest`: the sharpest and its period, and the median
// fold of the range.
struct PeriodSearch {
    double best = 0;
    double bestFold = 0;
    double medianFold = 0;
};
PeriodSearch SearchPeriod(std::span<const float> envelope, double shortest, double longest);

} // namespace tq::tempo
