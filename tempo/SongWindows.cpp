/*
 * Finds one beat period for a long envelope by running FindMusicPeriod on overlapping windows and
 * letting the results vote. Windows with a beat are gathered first; each then serves as the centre
 * of a group of similar periods, and the heaviest group gives the answer.
 */
#include "tempo/SongWindows.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tq::tempo {

MusicPeriod MusicOfWindows(const OnsetEnvelope& envelope, double slowestBpm, double fastestBpm) {
    const std::size_t m = envelope.values.size();
    const auto window = static_cast<std::size_t>(kWindowSeconds * envelope.rate);
    const auto hop = static_cast<std::size_t>(kWindowHop * envelope.rate);
    // Also keeps m - window from wrapping below zero and a hop of 0 from looping forever.
    if (window == 0 || hop == 0 || m < window) {
        return FindMusicPeriod(envelope.values, {envelope.kick, envelope.snare, {}, {}},
                               envelope.rate, slowestBpm, fastestBpm);
    }
    const auto part = [](const std::vector<float>& band, std::size_t from, std::size_t size) {
        // A band too short for the window is passed as empty.
        return band.size() >= from + size ? std::span<const float>(band).subspan(from, size)
                                          : std::span<const float>();
    };
    std::vector<MusicPeriod> votes;
    MusicPeriod strongest;
    // The last window ends at the end, so that no part of the song is left out.
    for (std::size_t from = 0;; from += hop) {
        // The last step is shortened, so that window overlaps its predecessor more.
        from = std::min(from, m - window);
        const MusicPeriod heard = FindMusicPeriod(
            part(envelope.values, from, window),
            {part(envelope.kick, from, window), part(envelope.snare, from, window), {}, {}},
            envelope.rate, slowestBpm, fastestBpm);
        if (heard.beat) {
            votes.push_back(heard);
        } else if (heard.strength > strongest.strength) {
            // Without any beat, only the best strength is reported.
            strongest.strength = heard.strength;
        }
        if (from + window >= m) {
            break;
        }
    }
    if (votes.empty()) {
        return strongest;
    }
    const auto together = [](double a, double b) { return std::abs(a / b - 1) <= kVoteShare; };
    double mostVotes = -1;
    MusicPeriod winner;
    for (const MusicPeriod& candidate : votes) {
        double weight = 0;
        double periods = 0;
        double strength = 0;
        for (const MusicPeriod& vote : votes) {
            if (together(vote.period, candidate.period)) {
                // Periods 50 and 50.5 with strengths 0.6 and 0.4 weigh 1.0 together, beat a lone
                // 0.8, and average 50.2.
                weight += vote.strength;
                periods += vote.strength * vote.period;
                strength = std::max(strength, vote.strength);
            }
        }
        if (weight > mostVotes) {
            mostVotes = weight;
            // The other fields stay those of the candidate's own window.
            winner = candidate;
            winner.period = periods / weight;
            winner.strength = strength;
        }
    }
    return winner;
}

} // namespace tq::tempo
