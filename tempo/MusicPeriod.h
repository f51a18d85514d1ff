// The music's beat period in an onset envelope, in named stages: the pulse (the finest grid the
// hits keep to), the candidate beats (the pulse's octaves within the tempo range), and the choice
// among them. FindMusicPeriod runs them in that order; each is a function of its own so that it
// can be tried and tested alone.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace tq::tempo {

// The music's beat period, in envelope values, or no beat.
// A candidate beat (lag in envelope values) and the choice's score for it (log-likelihood-like:
// the higher, the likelier; see OctaveScore).
struct ScoredBeat {
    double lag = 0;
    double score = 0;
};

struct MusicPeriod {
    bool beat = false;
    double period = 0;
    double strength = 0; // the envelope's autocorrelation at the period, 0 to 1
    double pulse = 0;    // the finest grid the hits keep to, in envelope values
    double ofLength = 0; // the grid the sound's length holds, where asked (Pulse::ofLength)
    // Every candidate the choice weighed, the chosen one among them.
    std::vector<ScoredBeat> scored;
};

// The envelope's bands the choice listens to, each as long as the whole band's envelope: `kick`
// where the bass drum sounds and little else, `snare` where snares and claps start loudest. A
// sound looped to be heard keeps the same bands of itself once through (`onceKick`, `onceSnare`;
// empty for a sound not looped).
struct BeatBands {
    std::span<const float> kick;
    std::span<const float> snare;
    std::span<const float> onceKick;
    std::span<const float> onceSnare;
};

// Stage 1, the pulse: the fastest lag (down to kFastestPulseBpm) at which the envelope repeats
// at least kPulseShare as strongly as at its strongest lag and that divides the strongest lag
// into a power of two of its own or three times one. `rho` is the envelope's autocorrelation
// (Autocorrelation); a sound looped every `repeat` values (0: not looped) has its pulse looked
// for within its length first, and keeps its fastest such lag. `fastest` is the fastest such lag
// in any case; `ofLength` the fastest that divides `length` values (0: not asked) into a power
// of two of its own (0: none). `strongest` is the strongest repetition found; below
// kLeastStrength there is no pulse (lag 0).
struct Pulse {
    double lag = 0;
    double fastest = 0;
    double ofLength = 0;
    double strongest = 0;
};
Pulse FindPulse(const std::vector<double>& rho, double rate, double repeat, double length = 0);

constexpr double kFastestPulseBpm = 480.0;
constexpr double kPulseShare = 0.5;

// Stage 2, the candidate beats: the pulse times or divided by a power of two (1/16 to 16) that
// lie from `shortestLag` to `longestLag`, fastest first; the pulse times three or six when none
// does.
std::vector<double> CandidateBeats(double pulse, double shortestLag, double longestLag);

// Stage 3, the choice: of the candidates heard (the envelope `rho` repeats at least kLeastStrength
// at the candidate, its double or its fourfold, off a looped sound's own length `repeat`), the
// one a musician means: by the prior over musical tempos and where the backbeat lands
// (OctaveScore, OctaveChoice.h), and kKickBarWeight for the quarter of the kick's bar where the
// kick shows one (BeatsByBar). 0 when none is heard.
// `scored`, when given, receives every candidate heard with its score.
double ChooseBeat(const std::vector<double>& candidates, const BeatBands& bands,
                  const std::vector<double>& rho, double rate, double repeat,
                  std::vector<ScoredBeat>* scored = nullptr);

constexpr double kKickBarWeight = 0.15;
// A looped sound that is no whole number of bars is weighed once through for each candidate a bar
// of which it holds (a cut of a bar and a sixteenth holds one), looped for the others.
constexpr double kLeastBarsOnce = 1;

// The candidate the bass drum's pattern picks, or all of them when fewer than two bars fit, none
// repeats or the kick recurs evenly. A 4/4 bar is where the bass drum's pattern comes round: of
// the bars of four beats of the candidates and of their halves, quarters and eighths, the
// shortest at which the kick band repeats within kBarShare of its best is the kick's pattern. A
// pattern of kBarKicks hits or more that repeats at its half less than kEvenShare of its best is
// a bar, and its quarter the beat. The kick band is smoothed over kPlayedSpreadSeconds either side
// first, so that bars played alike repeat as alike. `longest` is the longest lag weighed.
std::vector<double> BeatsByBar(const std::vector<double>& candidates, std::span<const float> kick,
                               std::size_t longest, double rate, double shortestLag, double repeat);

// A bar's share is where the tuning part of the real-material bench reads best (0.5-0.6 alike;
// 0.7 and up take a break's two-bar kick over a bass line changing chord each bar for its bar).
constexpr double kBarShare = 0.55;
constexpr double kBarKicks = 2.5;
constexpr double kEvenShare = 0.5;
constexpr double kPlayedSpreadSeconds = 0.03;

// Stage 4, the measure: how clearly the envelope repeats at `beat` (at the beat itself, or at its
// double or fourfold when the hits on the beat differ, as kick and snare do), and its period
// refined on the furthest multiple (up to 8) that still repeats at least half as strongly. No
// beat below kLeastStrength.
MusicPeriod MeasureBeat(const std::vector<double>& rho, double beat, double pulse);

// How far from a candidate a looped sound in which no beat is heard looks for the peak it stands
// for, as a share of the candidate (the loop test's candidate span).
constexpr double kLoopedPeakReach = 0.06;

// The pulse the stages start from: the sound's own (Pulse::lag), or the one that divides the
// sound's length (Pulse::ofLength; no beat where there is none).
enum class PulseFrom { Sound, Length };

// The stages in order on an envelope of `rate` values per second, the beat looked for from
// `slowestBpm` to `fastestBpm`, from the pulse `from` says. No beat when the envelope repeats at
// the beat, its double and its fourfold with less than kLeastStrength; in a looped sound
// (`repeat` values long), not before the candidates are tried at the peaks near them
// (kLoopedPeakReach). `length` is the sound's length in values (0: not known), for the grid it
// holds (MusicPeriod::ofLength).
MusicPeriod FindMusicPeriod(std::span<const float> envelope, const BeatBands& bands, double rate,
                            double slowestBpm, double fastestBpm, double repeat = 0,
                            PulseFrom from = PulseFrom::Sound, double length = 0);

} // namespace tq::tempo
