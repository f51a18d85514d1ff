// Which octave of the music's beat a musician means: a prior over the tempos music is played at,
// and what the drums show of the beat (where the backbeat lands). Plain C++, no toolkit.
#pragma once

#include <span>

namespace tq::tempo {

// The prior, as a log weight (0 at its centre, -0.5 one width away): a log-normal over tempo
// centred on kPriorCentreBpm with a width of kPriorOctaves octaves.
//
// Where the numbers come from: tempos that listeners tap to and that music is written at cluster
// around 2 beats a second. Van Noorden and Moelants (1999, "Resonance in the perception of musical
// pulse", J. New Music Research 28) and Moelants (2002, "Preferred tempo reconsidered", ICMPC 7)
// find the peak of the distribution of tempos of several thousand pieces near 120-130 bpm, most
// pieces within an octave of it, falling off on a log scale; Ellis (2007, "Beat tracking by
// dynamic programming", J. New Music Research 36) weights tempo candidates by the same log-normal
// shape around 120 bpm, of about an octave's width (librosa's default: 1 octave).
double TempoPrior(double bpm);

constexpr double kPriorCentreBpm = 120.0;
constexpr double kPriorOctaves = 1.0;

// How clearly the snare band (`snare`, an onset envelope of `rate` values a second) lands on beats
// 2 and 4 of a bar of four beats of `beat` values, against beats 1 and 3 and the off-beat eighths
// in between: 0 (no backbeat at that beat) to 1 (hits on 2 and 4 alone). The band is folded over
// the bar; the bar's start that shows the clearest backbeat counts, where the kick band (`kick`)
// plays on 1 or 3 at least kKickOnDownbeat of its loudest, and on 2 and 4 no more than
// kKickOnBackbeat times as strongly as on 1 and 3. Hits on every beat, or on every other beat of a
// beat twice as fast or half as fast, show none: the snare marks this beat's 2 and 4 only where it
// plays every other beat, on the beat, between the kicks.
double Backbeat(std::span<const float> snare, std::span<const float> kick, double beat,
                double rate);

constexpr double kKickOnBackbeat = 1.2;
// A backbeat shows where 2 and 4 stand out of the rest by more than this share of the band's
// loudest column; below it, what differs is one hit from another (a drum's noise, a player's
// touch), and the measure starts from 0 there.
constexpr double kLeastBackbeat = 0.15;
constexpr double kKickOnDownbeat = 0.5;

// How much more the snare band (`snare`, of `rate` values a second) repeats every other beat of
// `beat` values than every beat: 0 (as much or less) to 1. Both bands are folded over a bar of
// four beats; what the kicks spill into the snare band (as loud, in share of the kick band's top,
// as the least the loud kicks bring within a hit's landing reach) is taken away, and the rest
// smoothed over that reach; then its circular self-similarity two beats apart less that one beat
// apart, as far as the hits land a beat from a kick and as far as they are loud (times the
// loudest left, a share of the band's top: hats between kicks alternate at twice their tempo too,
// and are soft). Snares on 2 and 4 alone alternate fully, whichever beat the bar starts on; hats
// on every beat count alike at both and cancel; hits that sound in both bands alike (clicks, a
// kick's body) count as kicks.
// It needs no downbeat, so it holds where a bass line in the kick's band hides where the bar
// starts, and where a break's snares land beside the backbeat as well as on it.
double Alternation(std::span<const float> snare, std::span<const float> kick, double beat,
                   double rate);

// A candidate beat lag (in values of an envelope of `rate` values a second) scored by the prior,
// the backbeat and the snare's alternation. The higher, the likelier. The drums are weighed where
// the bands hold at least `leastBars` bars of the candidate: two, so that what repeats shows
// (Backbeat and Alternation ask as much), or one, for a sound heard once through as it was cut;
// the prior alone speaks for the rest.
constexpr double kLeastFoldedBars = 2;
double OctaveScore(double candidate, std::span<const float> snare, std::span<const float> kick,
                   double rate, double leastBars = kLeastFoldedBars);

// How much the backbeat and the alternation weigh against the prior. A clear backbeat (1) with
// its alternation outweighs the prior's preference between any two octaves within 60-240 bpm.
// The weights (and kKickBarWeight, MusicPeriod.h) are those that let the choice pick the right
// octave most often on the tuning part of the real-material bench (bench/tempo/peers.py), fitted
// as a conditional logit over the candidates heard (a score each, the prior's weight 1) and
// rounded to a twentieth (0.41, 0.79 and 0.13 for the kick's bar); the held-out part is scored
// with them unchanged.
constexpr double kBackbeatWeight = 0.4;
constexpr double kAlternationWeight = 0.8;

} // namespace tq::tempo
