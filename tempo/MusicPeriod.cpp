#include "tempo/MusicPeriod.h"

#include "tempo/OctaveChoice.h"
#include "tempo/Periodicity.h"
#include "tempo/TempoEstimate.h"

#include <algorithm>
#include <cmath>

namespace tq::tempo {

namespace {

// Lags beyond this share of the envelope overlap too little to be trusted; a two-beat loop still
// shows its beat at half its length.
constexpr double kLongestLagShare = 0.55;
// A looped sound's pulse is looked for among the lags up to this share of its length.
constexpr double kWithinRepeat = 0.9;
// The pulse divides the strongest lag into at most this many (times three), within this share.
constexpr double kMostPulsesPerLag = 64;
constexpr double kPulseTolerance = 0.02;
// In a uniform grid every multiple of the grid repeats alike: the first lag this close to the
// strongest stands for it.
constexpr double kStrongestShare = 0.9;
// A loop of two bars or more: its bars are alike, if never as alike as the loop to itself.
constexpr double kLoopedBarShare = 0.5;

// `values` smoothed by a triangle `reach` values either side of each (weights reach + 1 - |offset|,
// divided by those that fall inside).
std::vector<float> Smoothed(std::span<const float> values, std::size_t reach) {
    const std::size_t n = values.size();
    std::vector<float> smooth(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t from = i >= reach ? i - reach : 0;
        const std::size_t to = std::min(n - 1, i + reach);
        double sum = 0;
        double weights = 0;
        for (std::size_t j = from; j <= to; ++j) {
            const auto weight = static_cast<double>(reach + 1 - (j > i ? j - i : i - j));
            sum += weight * values[j];
            weights += weight;
        }
        smooth[i] = static_cast<float>(sum / weights);
    }
    return smooth;
}

// Whether `lag` lies on a whole multiple of `repeat` (a looped sound's length, 0 for none),
// where the sound repeats perfectly whatever its music.
bool OnRepeat(double lag, double repeat) {
    if (!(repeat > 0)) {
        return false;
    }
    const double turns = std::round(lag / repeat);
    return turns >= 1 && std::abs(lag - turns * repeat) <= Reach(lag);
}

} // namespace

Pulse FindPulse(const std::vector<double>& rho, double rate, double repeat, double length) {
    // In a uniform grid of hits every multiple of the grid repeats alike, so the strongest lag
    // alone says little; the grid step does. A sound looped to be heard (`repeat` values long)
    // repeats perfectly at its own length, whether it is a whole number of beats or not; the
    // pulse is looked for within it first.
    Pulse pulse;
    const auto fastest =
        static_cast<std::size_t>(std::ceil(std::max(1.0, 60.0 * rate / kFastestPulseBpm)));
    const auto strongestBelow = [&](std::size_t end) {
        double strongest = 0;
        for (std::size_t lag = fastest; lag < end && lag < rho.size(); ++lag) {
            strongest = std::max(strongest, rho[lag]);
        }
        return strongest;
    };
    std::size_t searched = rho.size();
    double strongest = 0;
    if (repeat > 0) {
        searched = static_cast<std::size_t>(kWithinRepeat * repeat);
        strongest = strongestBelow(searched);
    }
    if (!(strongest >= kLeastStrength)) {
        searched = rho.size();
        strongest = strongestBelow(searched);
    }
    pulse.strongest = strongest;
    if (!(strongest >= kLeastStrength)) {
        return pulse;
    }
    // The strongest lag is the bar, the beat or a few of either, and the pulse divides it into a
    // power of two of its own, or three times one. A faster lag that does not is a syncopation
    // (a kick three sixteenths after another), no grid: the next one is tried. A short sound
    // looped to be heard keeps its fastest grid: it repeats best at its own length, which is a
    // cut's as likely as a loop's. The first lag that divides the sound's length, where asked,
    // into a power of two of its own is kept beside the pulse: a loop's grid, should the sound
    // prove one.
    double strongestLag = 0;
    for (std::size_t lag = fastest; repeat <= 0 && lag + 1 < searched && lag + 1 < rho.size();
         ++lag) {
        if (rho[lag] >= kStrongestShare * strongest && rho[lag] >= rho[lag - 1] &&
            rho[lag] >= rho[lag + 1]) {
            strongestLag = static_cast<double>(lag);
            break;
        }
    }
    for (std::size_t lag = fastest; lag + 1 < searched && lag + 1 < rho.size(); ++lag) {
        if (rho[lag] >= kPulseShare * strongest && rho[lag] >= rho[lag - 1] &&
            rho[lag] >= rho[lag + 1]) {
            const double at = PeakNear(rho, static_cast<double>(lag), 1).lag;
            if (pulse.fastest == 0) {
                pulse.fastest = at;
            }
            if (length > 0 && pulse.ofLength == 0 &&
                WholeGrid(length / at, kPulseTolerance, kMostPulsesPerLag,
                          GridCounts::PowersOfTwo)) {
                pulse.ofLength = at;
            }
            if (repeat <= 0 && pulse.lag == 0 &&
                WholeGrid(strongestLag / at, kPulseTolerance, kMostPulsesPerLag)) {
                pulse.lag = at;
            }
            if (pulse.lag > 0 && (length <= 0 || pulse.ofLength > 0)) {
                return pulse;
            }
        }
    }
    if (pulse.lag == 0) {
        pulse.lag = pulse.fastest;
    }
    return pulse;
}

std::vector<double> CandidateBeats(double pulse, double shortestLag, double longestLag) {
    std::vector<double> candidates;
    if (!(pulse > 0)) {
        return candidates;
    }
    for (const double multiple : {0.0625, 0.125, 0.25, 0.5, 1.0, 2.0, 4.0, 8.0, 16.0}) {
        const double lag = pulse * multiple;
        if (lag >= shortestLag && lag <= longestLag) {
            candidates.push_back(lag);
        }
    }
    for (const double multiple : {3.0, 6.0}) {
        const double lag = pulse * multiple;
        if (candidates.empty() && lag >= shortestLag && lag <= longestLag) {
            candidates.push_back(lag);
        }
    }
    return candidates;
}

std::vector<double> BeatsByBar(const std::vector<double>& candidates, std::span<const float> kick,
                               std::size_t longest, double rate, double shortestLag,
                               double repeat) {
    if (kick.empty() || candidates.empty()) {
        return candidates;
    }
    const std::size_t m = kick.size();
    std::vector<double> levels;
    for (const double part : {8.0, 4.0, 2.0}) {
        if (candidates.front() / part >= 1) {
            levels.push_back(candidates.front() / part);
        }
    }
    levels.insert(levels.end(), candidates.begin(), candidates.end());
    std::vector<std::pair<double, double>> bars; // beat lag, kick band's repetition at its bar
    std::vector<float> smoothKick;               // made once the first bar fits
    std::vector<double> rhoKick;
    for (const double lag : levels) {
        const double bar = kBeatsPerBar * lag;
        if (bar + Reach(bar) <= static_cast<double>(longest)) {
            if (rhoKick.empty()) {
                smoothKick = Smoothed(
                    kick, static_cast<std::size_t>(std::lround(kPlayedSpreadSeconds * rate)));
                rhoKick = Autocorrelation(smoothKick, longest);
            }
            bars.emplace_back(lag, PeakNear(rhoKick, bar, Reach(bar)).height);
        }
    }
    double best = 0;
    bool bestOnRepeat = false;
    for (const auto& [lag, height] : bars) {
        if (height > best) {
            best = height;
            bestOnRepeat = OnRepeat(kBeatsPerBar * lag, repeat);
        }
    }
    const double share = bestOnRepeat ? kLoopedBarShare : kBarShare;
    const auto inRange = [&](double lag) { return lag >= candidates.front() - Reach(lag); };
    if (std::count_if(bars.begin(), bars.end(),
                      [&](const auto& bar) { return inRange(bar.first); }) < 2 ||
        best < kLeastStrength) {
        return candidates;
    }
    double pattern = 0; // the shortest repeating bar's beat
    double half = 0;    // how the kick repeats at half that bar
    for (const auto& [lag, height] : bars) {
        if (height >= share * best) {
            pattern = lag;
            break;
        }
        half = height;
    }
    const double kicks = static_cast<double>(CountOnsets(smoothKick, rate)) * kBeatsPerBar *
                         pattern / static_cast<double>(m);
    if (kicks >= kBarKicks && half < kEvenShare * best) {
        double beat = pattern;
        while (beat < shortestLag - Reach(beat)) {
            beat *= 2;
        }
        for (const double lag : candidates) {
            if (std::abs(lag - beat) <= Reach(lag)) {
                return {lag};
            }
        }
        return candidates;
    }
    std::vector<double> kept;
    for (const auto& [lag, height] : bars) {
        if (inRange(lag) && height >= share * best) {
            kept.push_back(lag);
        }
    }
    return kept.empty() ? candidates : kept;
}

double ChooseBeat(const std::vector<double>& candidates, const BeatBands& bands,
                  const std::vector<double>& rho, double rate, double repeat,
                  std::vector<ScoredBeat>* scored) {
    // A candidate is heard where the envelope repeats at it, its double or its fourfold (hits on
    // the beat may differ, as kick and snare do); a looped sound's own length and its multiples
    // repeat whatever the music, and say nothing.
    std::vector<double> heard;
    const auto longest = static_cast<double>(rho.size()) - 1;
    for (const double lag : candidates) {
        double height = -1;
        for (const double multiple : {1.0, 2.0, 4.0}) {
            const double at = lag * multiple;
            if (at + Reach(at) <= longest && !OnRepeat(at, repeat)) {
                height = std::max(height, PeakNear(rho, at, Reach(at)).height);
            }
        }
        if (height >= kLeastStrength) {
            heard.push_back(lag);
        }
    }
    if (heard.empty()) {
        // A loop of a beat or two repeats at its own length, and at nothing longer it holds: the
        // candidates at which the envelope itself repeats, the length too, are all there is.
        for (const double lag : candidates) {
            if (PeakNear(rho, lag, Reach(lag)).height >= kLeastStrength) {
                heard.push_back(lag);
            }
        }
    }
    if (heard.empty()) {
        return 0;
    }
    // A short sound looped to be heard may be a whole number of bars, or a beat or two, or a cut
    // that is no loop at all. In the first case the loop plays on as the music would; else it
    // stumbles at every turn, and its drums are weighed as they were cut, once through, for each
    // candidate a bar of which it holds. And only in the first case does its kick's pattern say
    // anything: the kick's bar, where it shows one, speaks for its quarter.
    const bool wholeBars = repeat <= 0 || std::any_of(heard.begin(), heard.end(), [&](double lag) {
                               return OnRepeat(repeat, kBeatsPerBar * lag);
                           });
    const bool once = !wholeBars && !bands.onceSnare.empty();
    const auto onceLength = static_cast<double>(bands.onceSnare.size());
    std::vector<double> scores;
    for (const double lag : heard) {
        scores.push_back(
            once && onceLength >= kLeastBarsOnce * kBeatsPerBar * lag
                ? OctaveScore(lag, bands.onceSnare, bands.onceKick, rate, kLeastBarsOnce)
                : OctaveScore(lag, bands.snare, bands.kick, rate));
    }
    const std::vector<double> byBar =
        wholeBars ? BeatsByBar(heard, bands.kick, rho.size() - 1, rate, heard.front(), repeat)
                  : heard;
    if (byBar.size() == 1 && heard.size() > 1) {
        for (std::size_t i = 0; i < heard.size(); ++i) {
            if (heard[i] == byBar.front()) {
                scores[i] += kKickBarWeight;
            }
        }
    }
    if (scored != nullptr) {
        for (std::size_t i = 0; i < heard.size(); ++i) {
            scored->push_back({heard[i], scores[i]});
        }
    }
    return heard[static_cast<std::size_t>(std::max_element(scores.begin(), scores.end()) -
                                          scores.begin())];
}

MusicPeriod MeasureBeat(const std::vector<double>& rho, double beat, double pulse) {
    MusicPeriod music;
    if (!(beat > 0) || rho.size() < 2) {
        return music;
    }
    const auto longest = static_cast<double>(rho.size() - 1);
    Peak peak = PeakNear(rho, beat, Reach(beat));
    music.strength = std::clamp(peak.height, 0.0, 1.0);
    for (const double multiple : {2.0, 4.0}) {
        const double at = beat * multiple;
        if (at + Reach(at) <= longest) {
            music.strength =
                std::max(music.strength, std::clamp(PeakNear(rho, at, Reach(at)).height, 0.0, 1.0));
        }
    }
    if (peak.lag <= 0 || music.strength < kLeastStrength) {
        return music;
    }
    music.beat = true;
    music.period = peak.lag;
    music.pulse = pulse;
    // A multiple of the period, where the envelope allows one, measures it more finely.
    for (int multiple = 8; multiple >= 2; multiple /= 2) {
        const double at = peak.lag * multiple;
        if (at + Reach(at) <= longest) {
            const Peak far = PeakNear(rho, at, Reach(at));
            if (far.height >= 0.5 * peak.height) {
                music.period = far.lag / multiple;
                break;
            }
        }
    }
    return music;
}

MusicPeriod FindMusicPeriod(std::span<const float> envelope, const BeatBands& bands, double rate,
                            double slowestBpm, double fastestBpm, double repeat, PulseFrom from,
                            double length) {
    MusicPeriod music;
    const std::size_t m = envelope.size();
    const auto longest = static_cast<std::size_t>(kLongestLagShare * static_cast<double>(m));
    const double shortestLag = 60.0 * rate / fastestBpm;
    const double longestLag = std::min(60.0 * rate / slowestBpm, static_cast<double>(longest));
    if (m < 4 || shortestLag > longestLag) {
        return music;
    }
    const std::vector<double> rho = Autocorrelation(envelope, longest);
    const Pulse pulse = FindPulse(rho, rate, repeat, length);
    if (pulse.lag == 0) {
        // Too weak a repetition says how weak; a pulse that divides nothing says nothing.
        music.strength = pulse.strongest < kLeastStrength ? std::max(0.0, pulse.strongest) : 0.0;
        return music;
    }
    const double lag = from == PulseFrom::Length ? pulse.ofLength : pulse.lag;
    if (lag == 0) {
        return music;
    }
    const std::vector<double> candidates = CandidateBeats(lag, shortestLag, longestLag);
    std::vector<ScoredBeat> scored;
    const double beat = ChooseBeat(candidates, bands, rho, rate, repeat, &scored);
    music = MeasureBeat(rho, beat, lag);
    music.scored = std::move(scored);
    if (!music.beat && repeat > 0) {
        // A looped cut's seam may pull its fastest lag a few per cent off the beat's quarter, and
        // the pulse's octaves then miss the peaks they stand for by more than a peak's reach:
        // each is taken instead at the highest peak within kLoopedPeakReach of it.
        std::vector<double> peaks;
        for (const double candidate : candidates) {
            const Peak near = PeakNear(rho, candidate, kLoopedPeakReach * candidate);
            if (near.height >= kLeastStrength && !OnRepeat(near.lag, repeat)) {
                peaks.push_back(near.lag);
            }
        }
        if (!peaks.empty()) {
            std::vector<ScoredBeat> scoredPeaks;
            MusicPeriod onPeaks =
                MeasureBeat(rho, ChooseBeat(peaks, bands, rho, rate, repeat, &scoredPeaks), lag);
            if (onPeaks.beat) {
                music = std::move(onPeaks);
                music.scored = std::move(scoredPeaks);
            }
        }
    }
    music.ofLength = pulse.ofLength;
    return music;
}

} // namespace tq::tempo
