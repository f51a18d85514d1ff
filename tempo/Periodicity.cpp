#include "tempo/Periodicity.h"

#include "tempo/RealFft.h"
#include "tempo/TempoEstimate.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tq::tempo {

namespace {

// Lags beyond this share of the envelope overlap too little to be trusted; a two-beat loop still
// shows its beat at half its length.
constexpr double kLongestLagShare = 0.55;
// The period search's first pass looks at an envelope pooled to no more values than this.
constexpr std::size_t kPooledValues = 2048;
constexpr std::size_t kMedianFolds = 25;
// The fastest grid of hits looked for, and how strongly it must repeat against the strongest lag.
constexpr double kFastestPulseBpm = 480.0;
constexpr double kPulseShare = 0.5;
// A looped sound's pulse is looked for among the lags up to this share of its length.
constexpr double kWithinRepeat = 0.9;
// The pulse divides the strongest lag into at most this many (times three), within this share.
constexpr double kMostPulsesPerLag = 64;
constexpr double kPulseTolerance = 0.02;
constexpr double kStrongestShare = 0.9;
// A kick's pattern is a bar when it holds at least this many hits and repeats at its half less
// than this share of its best.
constexpr double kBarKicks = 2.5;
constexpr double kEvenShare = 0.5;
// A loop of two bars or more: its bars are alike, if never as alike as the loop to itself.
constexpr double kLoopedBarShare = 0.5;
// A played hit lands a few milliseconds from where it did in the bar before (a drummer's spread,
// or a sequencer's humanizing). The kick band is smoothed over this much either side before its
// bars are compared and its hits counted.
constexpr double kPlayedSpreadSeconds = 0.03;

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The envelope's autocorrelation less its mean, each lag divided by its overlap and the whole by
// the value at lag 0: 1 at a lag where the envelope repeats exactly. Lags 0 to `longest`.
std::vector<double> Autocorrelation(std::span<const float> envelope, std::size_t longest) {
    const std::size_t m = envelope.size();
    double mean = 0;
    for (const float v : envelope) {
        mean += v;
    }
    mean /= static_cast<double>(m);
    RealFft fft(RealFft::FastSize(2 * m));
    std::vector<float> padded(fft.Size(), 0.0f);
    for (std::size_t i = 0; i < m; ++i) {
        padded[i] = static_cast<float>(envelope[i] - mean);
    }
    const std::span<const RealFft::Complex> spectrum = fft.Forward(padded);
    std::vector<RealFft::Complex> power(spectrum.size());
    for (std::size_t k = 0; k < spectrum.size(); ++k) {
        power[k].r = spectrum[k].r * spectrum[k].r + spectrum[k].i * spectrum[k].i;
        power[k].i = 0;
    }
    const std::span<const float> lags = fft.Inverse(power);
    std::vector<double> rho(longest + 1, 0.0);
    const double zero = static_cast<double>(lags[0]) / static_cast<double>(m);
    if (!(zero > 0)) {
        return rho;
    }
    for (std::size_t lag = 0; lag <= longest && lag < m; ++lag) {
        rho[lag] = static_cast<double>(lags[lag]) / static_cast<double>(m - lag) / zero;
    }
    return rho;
}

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

// The highest lag within `reach` of `around` (inside 1..rho's end) and its height.
struct Peak {
    double lag = 0;
    double height = -1;
};
Peak PeakNear(const std::vector<double>& rho, double around, double reach) {
    Peak peak;
    const double last = static_cast<double>(rho.size()) - 1;
    const auto from = static_cast<std::size_t>(std::max(1.0, std::floor(around - reach)));
    const auto to = static_cast<std::size_t>(std::min(last, std::ceil(around + reach)));
    std::size_t at = 0;
    for (std::size_t lag = from; lag <= to; ++lag) {
        if (rho[lag] > peak.height) {
            peak.height = rho[lag];
            at = lag;
        }
    }
    if (at == 0) {
        return peak;
    }
    peak.lag = static_cast<double>(at);
    if (at > 1 && at + 1 < rho.size()) {
        // The top of the parabola through the peak and its neighbours.
        const double a = rho[at - 1];
        const double b = rho[at];
        const double c = rho[at + 1];
        const double bend = a - 2 * b + c;
        if (bend < 0) {
            peak.lag += std::clamp(0.5 * (a - c) / bend, -0.5, 0.5);
        }
    }
    return peak;
}

// A lag's peak tolerates a value of rounding and the small spread of a played or swung beat.
double Reach(double lag) {
    return std::max(1.5, 0.015 * lag);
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

// The candidate beats (lags, fastest first) that the bass drum's pattern allows; all of them when
// fewer than two bars fit in the envelope or none repeats. The bass drum plays the same few hits
// bar after bar. Among the bars of four beats of the candidates and of their halves, quarters and
// eighths, the shortest at which the kick band repeats within kBarShare of its best is the kick's
// pattern. When that pattern holds several hits (kBarKicks or more, counted in the kick band) and
// does not repeat at its half (less than kEvenShare), it is a bar: the beat is its quarter,
// doubled while faster than the range. A kick that recurs evenly (on 1 and 3, or on every beat)
// makes no bar of its own: the candidates whose bars repeat as well stay, and the low band
// chooses among them. A sound looped every `repeat` values repeats perfectly at its length: where
// that is the best bar, a shorter one that repeats at least kLoopedBarShare as well is taken for
// the pattern (two like bars in a two-bar loop). The kick band is smoothed over
// kPlayedSpreadSeconds either side first: bars played alike then repeat as alike, and the ripples
// a long, low kick leaves in the band count as no hits of their own.
std::vector<double> BeatsByBar(const std::vector<double>& candidates, std::span<const float> kick,
                               std::size_t m, std::size_t longest, double rate, double shortestLag,
                               double repeat) {
    if (kick.size() != m || candidates.empty()) {
        return candidates;
    }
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

// The fastest candidate beat at which the low band repeats at least kBeatShare as strongly as at
// the best of them; without a low band (clicks, hats alone), the whole band decides. A sound
// looped every `repeat` values repeats perfectly at its own length and its multiples, whatever
// its music: candidates there are weighed only when no other repeats at least kLeastStrength.
double BeatByLowBand(std::vector<double> candidates, std::span<const float> low,
                     const std::vector<double>& rho, std::size_t m, std::size_t longest,
                     double repeat) {
    const std::vector<double> rhoLow =
        low.size() == m ? Autocorrelation(low, longest) : std::vector<double>();
    const auto lowAt = [&](double lag) {
        return rhoLow.empty() ? 0.0 : PeakNear(rhoLow, lag, Reach(lag)).height;
    };
    double lowBest = 0;
    for (const double lag : candidates) {
        lowBest = std::max(lowBest, lowAt(lag));
    }
    const bool byLow = lowBest >= kLeastStrength;
    const auto heightAt = [&](double lag) {
        return byLow ? lowAt(lag) : PeakNear(rho, lag, Reach(lag)).height;
    };
    if (repeat > 0) {
        const auto unheard = [&](double lag) {
            return OnRepeat(lag, repeat) || heightAt(lag) < kLeastStrength;
        };
        if (!std::all_of(candidates.begin(), candidates.end(), unheard)) {
            std::erase_if(candidates, unheard);
        }
    }
    double best = 0;
    for (const double lag : candidates) {
        best = std::max(best, heightAt(lag));
    }
    for (const double lag : candidates) {
        if (heightAt(lag) >= kBeatShare * best) {
            return lag;
        }
    }
    return 0;
}

} // namespace

bool WholeGrid(double count, double tolerance, double most) {
    for (double whole = 1; whole <= most; whole *= 2) {
        for (const double times : {whole, 3 * whole}) {
            if (std::abs(count - times) <= tolerance * times) {
                return true;
            }
        }
    }
    return false;
}

std::size_t CountOnsets(std::span<const float> envelope, double rate) {
    if (envelope.empty()) {
        return 0;
    }
    std::vector<double> values(envelope.begin(), envelope.end());
    const double median = Median(values);
    for (double& v : values) {
        v = std::abs(v - median);
    }
    const double deviation = Median(values);
    const double highest = *std::max_element(envelope.begin(), envelope.end());
    if (!(highest > median)) {
        return 0;
    }
    const double threshold =
        median + std::max(std::min(10 * deviation, median), 0.05 * (highest - median));
    const auto reach = static_cast<std::ptrdiff_t>(std::lround(0.05 * rate));
    const auto size = static_cast<std::ptrdiff_t>(envelope.size());
    std::size_t onsets = 0;
    for (std::ptrdiff_t i = 0; i < size; ++i) {
        const float v = envelope[static_cast<std::size_t>(i)];
        if (v < threshold) {
            continue;
        }
        bool top = true;
        for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(0, i - reach);
             top && j <= std::min(size - 1, i + reach); ++j) {
            const float w = envelope[static_cast<std::size_t>(j)];
            // Of equal values in a row, the first counts.
            top = j < i ? w < v : w <= v || j == i;
        }
        onsets += top ? 1 : 0;
    }
    return onsets;
}

MusicPeriod FindMusicPeriod(std::span<const float> envelope, std::span<const float> low,
                            std::span<const float> kick, double rate, double slowestBpm,
                            double fastestBpm, double repeat) {
    MusicPeriod music;
    const std::size_t m = envelope.size();
    const auto longest = static_cast<std::size_t>(kLongestLagShare * static_cast<double>(m));
    const double shortestLag = 60.0 * rate / fastestBpm;
    const double longestLag = std::min(60.0 * rate / slowestBpm, static_cast<double>(longest));
    if (m < 4 || shortestLag > longestLag) {
        return music;
    }
    const std::vector<double> rho = Autocorrelation(envelope, longest);

    // The pulse: the fastest lag (down to kFastestPulseBpm) at which the envelope repeats
    // nearly as strongly as at its strongest lag. In a uniform grid of hits every multiple of the
    // grid repeats alike, so the strongest lag alone says little; the grid step does. A sound
    // looped to be heard (`repeat` values long) repeats perfectly at its own length, whether it
    // is a whole number of beats or not; the pulse is looked for within it first.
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
    if (!(strongest >= kLeastStrength)) {
        music.strength = std::max(0.0, strongest);
        return music;
    }
    // The strongest lag is the bar, the beat or a few of either, and the pulse divides it into a
    // power of two of its own, or three times one. A faster lag that does not is a syncopation
    // (a kick three sixteenths after another), no grid: the next one is tried. In a uniform grid
    // every multiple repeats alike, so the first lag nearly as strong as the strongest stands for
    // it. A short sound looped to be heard keeps its fastest grid: it repeats best at its own
    // length, which is a cut's as likely as a loop's.
    double strongestLag = 0;
    for (std::size_t lag = fastest; repeat <= 0 && lag + 1 < searched && lag + 1 < rho.size();
         ++lag) {
        if (rho[lag] >= kStrongestShare * strongest && rho[lag] >= rho[lag - 1] &&
            rho[lag] >= rho[lag + 1]) {
            strongestLag = static_cast<double>(lag);
            break;
        }
    }
    const auto divides = [&](double lag) {
        return WholeGrid(strongestLag / lag, kPulseTolerance, kMostPulsesPerLag);
    };
    double pulse = 0;
    double firstPulse = 0;
    for (std::size_t lag = fastest; lag + 1 < searched && lag + 1 < rho.size(); ++lag) {
        if (rho[lag] >= kPulseShare * strongest && rho[lag] >= rho[lag - 1] &&
            rho[lag] >= rho[lag + 1]) {
            const double at = PeakNear(rho, static_cast<double>(lag), 1).lag;
            if (firstPulse == 0) {
                firstPulse = at;
            }
            if (divides(at)) {
                pulse = at;
                break;
            }
        }
    }
    if (pulse == 0) {
        pulse = firstPulse;
    }
    if (pulse == 0) {
        return music;
    }

    // The beat: of the pulse times or divided by a power of two, as far as that fits the range
    // (or the pulse times three or six when none does), the one whose bar the kick band repeats
    // best, or where the envelope is too short to hold bars, the fastest that the low band marks.
    // A pulse that really goes on at the faster tempo keeps it, whatever that tempo is, while
    // hats that only fill in between the kicks and snares do not.
    std::vector<double> candidates;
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
    if (candidates.empty()) {
        return music;
    }
    // A short sound looped to be heard may be a whole number of bars, or a beat or two, or a cut
    // that is no loop at all; only in the first case does its kick's pattern say anything.
    const bool wholeBars =
        repeat <= 0 || std::any_of(candidates.begin(), candidates.end(), [&](double lag) {
            return OnRepeat(repeat, kBeatsPerBar * lag);
        });
    const double beat = BeatByLowBand(
        wholeBars ? BeatsByBar(candidates, kick, m, longest, rate, shortestLag, repeat)
                  : candidates,
        low, rho, m, longest, repeat);
    if (beat == 0) {
        return music;
    }
    // How clearly the music repeats at the beat: at the beat itself, or at its double or
    // fourfold when the hits on the beat differ (kick and snare).
    Peak peak = PeakNear(rho, beat, Reach(beat));
    music.strength = std::clamp(peak.height, 0.0, 1.0);
    for (const double multiple : {2.0, 4.0}) {
        const double at = beat * multiple;
        if (at + Reach(at) <= static_cast<double>(longest)) {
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
        if (at + Reach(at) <= static_cast<double>(longest)) {
            const Peak far = PeakNear(rho, at, Reach(at));
            if (far.height >= 0.5 * peak.height) {
                music.period = far.lag / multiple;
                break;
            }
        }
    }
    return music;
}

double Fold(std::span<const float> envelope, double period) {
    if (!(period >= 1) || envelope.empty()) {
        return 0;
    }
    // Whole columns a little wider than a value, so that every column takes as many values and
    // none holds only the odd few a fractional period leaves over.
    const auto columns = static_cast<std::size_t>(std::floor(period));
    const double width = period / static_cast<double>(columns);
    std::vector<double> sums(columns, 0.0);
    std::vector<std::size_t> counts(columns, 0);
    double phase = 0;
    for (const float v : envelope) {
        const auto column = std::min(columns - 1, static_cast<std::size_t>(phase / width));
        sums[column] += v;
        ++counts[column];
        phase += 1;
        if (phase >= period) {
            phase -= period;
        }
    }
    double sharpest = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        if (counts[c] > 0) {
            sharpest = std::max(sharpest, sums[c] / static_cast<double>(counts[c]));
        }
    }
    return sharpest;
}

PeriodSearch SearchPeriod(std::span<const float> envelope, double shortest, double longest) {
    PeriodSearch search;
    const std::size_t m = envelope.size();
    if (m == 0 || !(shortest >= 1) || !(longest >= shortest)) {
        return search;
    }
    const double middle = 0.5 * (shortest + longest);

    // First pass on an envelope pooled to at most kPooledValues values (each the highest of its
    // group, so that no hit is lost), in steps that move the last beat by one pooled value.
    const std::size_t pool = std::max<std::size_t>(1, (m + kPooledValues - 1) / kPooledValues);
    std::vector<float> pooled;
    pooled.reserve(m / pool + 1);
    for (std::size_t i = 0; i < m; i += pool) {
        pooled.push_back(*std::max_element(envelope.begin() + static_cast<std::ptrdiff_t>(i),
                                           envelope.begin() +
                                               static_cast<std::ptrdiff_t>(std::min(m, i + pool))));
    }
    const double step = static_cast<double>(pool) * middle / static_cast<double>(m);
    double coarse = shortest;
    double coarseFold = -1;
    for (double period = shortest; period <= longest; period += step) {
        const double fold = Fold(pooled, period / static_cast<double>(pool));
        if (fold > coarseFold) {
            coarseFold = fold;
            coarse = period;
        }
    }

    // Then at full resolution around it, in steps that move the last beat by half a value.
    const double fine = 0.5 * middle / static_cast<double>(m);
    search.best = coarse;
    search.bestFold = -1;
    const double from = std::max(shortest, coarse - 2 * step);
    const double to = std::min(longest, coarse + 2 * step);
    for (double period = from; period <= to; period += fine) {
        const double fold = Fold(envelope, period);
        if (fold > search.bestFold) {
            search.bestFold = fold;
            search.best = period;
        }
    }

    std::vector<double> folds;
    for (std::size_t i = 0; i < kMedianFolds; ++i) {
        const double period =
            shortest + (longest - shortest) * static_cast<double>(i) / (kMedianFolds - 1);
        folds.push_back(Fold(envelope, period));
    }
    search.medianFold = Median(std::move(folds));
    return search;
}

} // namespace tq::tempo
