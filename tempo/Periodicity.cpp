/*
 * Measures how an envelope repeats in two ways: by correlating it with shifted copies of itself,
 * and by averaging it in rows of a trial period. Autocorrelation makes the kind of table PeakNear
 * reads; SearchPeriod runs Fold over a coarse and then a fine grid of periods, and takes the
 * Median of evenly spread folds as the level to compare with. CountOnsets uses Median twice to
 * draw its threshold from the envelope itself. Lags and periods are counted in envelope values,
 * and may be fractional.
 */
#include "tempo/Periodicity.h"

#include "tempo/RealFft.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tq::tempo {

namespace {

// The period search's first pass looks at an envelope pooled to no more values than this.
constexpr std::size_t kPooledValues = 2048;
// Odd, so that the median is a true middle value with twelve folds on either side.
constexpr std::size_t kMedianFolds = 25;

} // namespace

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    // Index size / 2 is the third smallest of four values. nth_element puts only that one in its
    // place and shuffles the rest, which is why the values are taken as a copy: CountOnsets goes
    // on using its own in order.
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

std::vector<double> Autocorrelation(std::span<const float> envelope, std::size_t longest) {
    const std::size_t m = envelope.size();
    double mean = 0;
    for (const float v : envelope) {
        mean += v;
    }
    mean /= static_cast<double>(m);
    // At least m zeros follow the envelope, so that the transform's circular correlation can't
    // wrap the end round onto the start for any lag below m.
    RealFft fft(RealFft::FastSize(2 * m));
    std::vector<float> padded(fft.Size(), 0.0f);
    for (std::size_t i = 0; i < m; ++i) {
        // With the mean left in, the envelope's constant level would correlate at every lag and
        // hide the repetition.
        padded[i] = static_cast<float>(envelope[i] - mean);
    }
    const std::span<const RealFft::Complex> spectrum = fft.Forward(padded);
    std::vector<RealFft::Complex> power(spectrum.size());
    // The inverse transform of the squared magnitudes is the autocorrelation. Inverse doesn't
    // divide by the size, but that factor is in lag 0 as well and cancels in the division by
    // `zero`.
    for (std::size_t k = 0; k < spectrum.size(); ++k) {
        power[k].r = spectrum[k].r * spectrum[k].r + spectrum[k].i * spectrum[k].i;
        power[k].i = 0;
    }
    const std::span<const float> lags = fft.Inverse(power);
    std::vector<double> rho(longest + 1, 0.0);
    const double zero = static_cast<double>(lags[0]) / static_cast<double>(m);
    // A constant envelope has nothing left once its mean is gone; all lags then stay 0 instead of
    // being divided by 0.
    if (!(zero > 0)) {
        return rho;
    }
    // Only m - lag products overlap at a lag: 25 of 100 values at lag 75, whose sum is therefore
    // divided by 25. Lags from m on have no overlap and keep their 0.
    for (std::size_t lag = 0; lag <= longest && lag < m; ++lag) {
        rho[lag] = static_cast<double>(lags[lag]) / static_cast<double>(m - lag) / zero;
    }
    return rho;
}

Peak PeakNear(const std::vector<double>& rho, double around, double reach) {
    Peak peak;
    const double last = static_cast<double>(rho.size()) - 1;
    // Lag 0 is kept out, as everything matches itself there; this also frees `at` == 0 to mean
    // that nothing was found.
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
    // Both neighbours must exist, and lag 0 may not serve as one. The height stays that of the
    // whole lag; only the position is refined.
    if (at > 1 && at + 1 < rho.size()) {
        // The top of the parabola through the peak and its neighbours.
        const double a = rho[at - 1];
        const double b = rho[at];
        const double c = rho[at + 1];
        const double bend = a - 2 * b + c;
        // Neighbours 0.5 and 0.7 around 0.9 give a bend of -0.6 and move the lag by 0.17 towards
        // the higher one. At the edge of the reach the highest value may lie on a slope, so the
        // shift is held to half a lag.
        if (bend < 0) {
            peak.lag += std::clamp(0.5 * (a - c) / bend, -0.5, 0.5);
        }
    }
    return peak;
}

double Reach(double lag) {
    // The share takes over above lag 100: lag 200 gets a reach of 3.
    return std::max(1.5, 0.015 * lag);
}

bool WholeGrid(double count, double tolerance, double most, GridCounts counts) {
    const double threes = counts == GridCounts::WithThrees ? 3 : 1;
    for (double whole = 1; whole <= most; whole *= 2) {
        for (const double times : {whole, threes * whole}) {
            // The tolerance grows with the grid: at 0.03, 12.2 passes as 12 (0.2 against 0.36),
            // while 5 is too far from both 4 and 6.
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
    // With median 1, deviation 0.2 and highest 5, the threshold is 1 + max(min(2, 1), 0.2) = 2. In
    // a mostly silent envelope median and deviation are 0, and the twentieth alone keeps the
    // threshold above the floor.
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
        // The division may round up to `columns` when the phase is just short of the period, hence
        // the min.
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
        // An envelope shorter than the period leaves columns empty.
        if (counts[c] > 0) {
            sharpest = std::max(sharpest, sums[c] / static_cast<double>(counts[c]));
        }
    }
    return sharpest;
}

PeriodSearch SearchPeriod(std::span<const float> envelope, double shortest, double longest) {
    PeriodSearch search;
    const std::size_t m = envelope.size();
    // Written as negations so that NaN bounds are refused too. The zero `best` tells TestLoop that
    // no period was found.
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
    // About m / middle periods fit the envelope, and each adds the step once more: 5000 values
    // pool by 3, and at a middle of 50 the step of 0.03 adds up to 3 values over 100 periods.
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
    // The coarse fold isn't carried over, since pooling by maxima raises it above what the full
    // envelope gives.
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
        // Both ends are included: 40 to 64 is sampled at every whole period.
        const double period =
            shortest + (longest - shortest) * static_cast<double>(i) / (kMedianFolds - 1);
        folds.push_back(Fold(envelope, period));
    }
    search.medianFold = Median(std::move(folds));
    return search;
}

} // namespace tq::tempo
