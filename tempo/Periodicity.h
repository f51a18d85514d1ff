// How an onset envelope repeats: the beat period of the music in it, and how sharply it folds at a
// given period. The pieces of the tempo analysis that work on the envelope alone.
#pragma once

#include <cstddef>
#include <span>

namespace tq::tempo {

// The music's beat period, in envelope values, or no beat.
struct MusicPeriod {
    bool beat = false;
    double period = 0;
    double strength = 0; // the envelope's autocorrelation at the period, 0 to 1
    double pulse = 0;    // the finest grid the hits keep to, in envelope values
};

// The autocorrelation of the envelope (less its mean, each lag divided by its overlap) finds the
// pulse, the finest grid the hits keep to (within the first `repeat` values first, when the
// envelope is a short sound looped every `repeat` values), which divides the strongest lag into a
// power of two of its own or three times one. The beat is the pulse times or divided by a power of
// two, between `slowestBpm` and `fastestBpm`, chosen in two steps:
// - A 4/4 bar is where the bass drum's pattern comes round. Where the sound is long enough to
//   hold the bars of two candidates or more (looped, when its length is a whole number of bars of
//   one of them), the shortest bar at which the kick band
//   (`kick`) repeats within `kBarShare` of its best is the kick's pattern. A pattern of several
//   hits that does not repeat at its half is a bar, and its quarter the beat. A kick that recurs
//   evenly (on 1 and 3, or on every beat) leaves the candidates whose bars repeat as well.
// - Of those, the beat is the fastest at which the low band (`low`) repeats at least `kBeatShare`
//   as strongly as at the best of them: kicks, snares and bass notes mark the beat, hats only
//   subdivide it. A looped sound repeats perfectly at its own length, so candidates there count
//   only when no other repeats at least `kLeastStrength`.
// No prior favours one tempo over another, so 170-200 bpm is not taken for half. No beat when the
// envelope repeats at the beat, its double and its fourfold with less than `kLeastStrength`. `low`
// and `kick` are as long as `envelope`.
MusicPeriod FindMusicPeriod(std::span<const float> envelope, std::span<const float> low,
                            std::span<const float> kick, double rate, double slowestBpm,
                            double fastestBpm, double repeat = 0);

constexpr double kBarShare = 0.9;
constexpr double kBeatShare = 0.6;
constexpr double kLeastStrength = 0.15;

// Whether `count` steps of a grid make a power of two of them or three times one (1, 2, 3, 4, 6, 8,
// 12... up to `most` and three times `most`), each within `tolerance` of itself: the steps of a
// pulse in a bar, or of a sound's finest grid in a loop of a beat or two.
bool WholeGrid(double count, double tolerance, double most);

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
