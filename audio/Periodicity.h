// How an onset envelope repeats: the beat period of the music in it, and how sharply it folds at a
// given period. The pieces of the tempo analysis that work on the envelope alone.
#pragma once

#include <cstddef>
#include <span>

namespace tq::audio {

// The music's beat period, in envelope values, or no beat.
struct MusicPeriod {
    bool beat = false;
    double period = 0;
    double strength = 0; // the envelope's autocorrelation at the period, 0 to 1
};

// The autocorrelation of the envelope (less its mean, each lag divided by its overlap) picks the
// period with the strongest pulse between `slowestBpm` and `fastestBpm`, backed by its double and
// fourfold. Of the periods a power of two apart that fit the range, the slowest comes first, and
// each half of it is taken as long as the envelope repeats at the half nearly as strongly
// (`kHalfPeriodShare`): a pulse that really goes on at the faster tempo keeps it, whatever that
// tempo is, while a subdivision that only fills in between the beats (hats between kicks and
// snares) does not. No prior favours one tempo over another, so 170-200 bpm is not taken for half.
// No beat when no lag in the range repeats with at least `kLeastStrength`.
MusicPeriod FindMusicPeriod(std::span<const float> envelope, double rate, double slowestBpm,
                            double fastestBpm);

constexpr double kHalfPeriodShare = 0.4;
constexpr double kLeastStrength = 0.15;

// The number of separate attacks: peaks of the envelope that stand clearly out of its usual level
// (its median plus ten median deviations, and at least a twentieth of the way to its highest
// value) and are the highest within 50 ms. Silence and a steady sound have none; noise none but
// its start.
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

} // namespace tq::audio
