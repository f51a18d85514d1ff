// The tempo of a long sound (a song, a set, a long loop) from windows of it that vote. Plain C++.
//
// A song's autocorrelation over its whole length mixes its sections, and repeats best at the song's
// own length when it is played twice; its silence, its intros without drums and its breaks blur
// it. Windows of kWindowSeconds, every kWindowHop seconds, each find their own beat
// (FindMusicPeriod); windows without a beat do not vote, the others vote with their strength for
// their tempo, and the tempo with the most votes within kVoteShare wins, its period the
// strength-weighted mean of its voters'. The cost is linear in the length.
#pragma once

#include "tempo/MusicPeriod.h"
#include "tempo/OnsetEnvelope.h"

namespace tq::tempo {

// Sounds longer than this are heard in windows.
constexpr double kWindowedSeconds = 40.0;
constexpr double kWindowSeconds = 16.0;
constexpr double kWindowHop = 8.0;
// Votes for tempos within this share of each other count together: the spread of one tempo's
// readings from window to window (the envelope's lag step, a played tempo's drift).
constexpr double kVoteShare = 0.02;

// The music's period over the whole envelope, looked for from `slowestBpm` to `fastestBpm`.
MusicPeriod MusicOfWindows(const OnsetEnvelope& envelope, double slowestBpm, double fastestBpm);

} // namespace tq::tempo
