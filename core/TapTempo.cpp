#include "core/TapTempo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tq {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSecondsPerMinute = 60.0;

// Least-squares line through (i, times[i] - times[0]): times are made relative to the first tap
// so that a large clock origin costs no precision.
struct LineFit {
    double slope = kNaN;      // seconds per tap
    double slopeError = kNaN; // standard error of the slope; NaN below three points
};

LineFit FitLine(const std::vector<double>& times) {
    const std::size_t n = times.size();
    LineFit fit;
    if (n < 2) {
        return fit;
    }
    const double meanX = static_cast<double>(n - 1) / 2.0;
    double meanY = 0.0;
    for (const double t : times) {
        meanY += t - times.front();
    }
    meanY /= static_cast<double>(n);
    double sxx = 0.0;
    double sxy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = static_cast<double>(i) - meanX;
        sxx += dx * dx;
        sxy += dx * (times[i] - times.front() - meanY);
    }
    fit.slope = sxy / sxx;
    if (n < 3) {
        return fit;
    }
    double squaredResiduals = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double r =
            (times[i] - times.front() - meanY) - fit.slope * (static_cast<double>(i) - meanX);
        squaredResiduals += r * r;
    }
    fit.slopeError = std::sqrt(squaredResiduals / static_cast<double>(n - 2) / sxx);
    return fit;
}

} // namespace

bool TapEstimate::HasTempo() const {
    return !std::isnan(bpm);
}

bool TapEstimate::HasSpread() const {
    return !std::isnan(spread);
}

TapEstimate TapTempo::Tap(double seconds) {
    if (!m_series.empty()) {
        const double interval = seconds - m_series.back();
        const double pause = std::max(kPauseSeconds, kPauseIntervals * FittedInterval());
        bool newSeries = !(interval > 0.0) || interval > pause;
        if (!newSeries && m_series.size() >= 2) {
            const double median = MedianInterval();
            newSeries = interval < kShortestRatio * median || interval > kLongestRatio * median;
        }
        if (newSeries) {
            m_series.clear();
        }
    }
    m_series.push_back(seconds);
    return Estimate();
}

TapEstimate TapTempo::Estimate() const {
    TapEstimate estimate;
    estimate.taps = static_cast<int>(m_series.size());
    const LineFit fit = FitLine(m_series);
    estimate.bpm = kSecondsPerMinute / fit.slope;
    estimate.spread = kSecondsPerMinute * fit.slopeError / (fit.slope * fit.slope);
    return estimate;
}

void TapTempo::Reset() {
    m_series.clear();
}

// Of the intervals between the taps of the series; the mean of the middle two for an even count.
double TapTempo::MedianInterval() const {
    std::vector<double> intervals;
    intervals.reserve(m_series.size());
    for (std::size_t i = 1; i < m_series.size(); ++i) {
        intervals.push_back(m_series[i] - m_series[i - 1]);
    }
    std::sort(intervals.begin(), intervals.end());
    const std::size_t middle = intervals.size() / 2;
    return intervals.size() % 2 != 0 ? intervals[middle]
                                     : (intervals[middle - 1] + intervals[middle]) / 2.0;
}

// Zero while the series has no interval yet, so the fixed pause applies.
double TapTempo::FittedInterval() const {
    const double slope = FitLine(m_series).slope;
    return std::isnan(slope) ? 0.0 : slope;
}

double RoundedTempo(const TapEstimate& estimate) {
    if (!estimate.HasTempo()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const double whole = std::round(estimate.bpm);
    if (estimate.HasSpread() && std::fabs(whole - estimate.bpm) <= 2.0 * estimate.spread) {
        return whole;
    }
    return std::round(estimate.bpm * 10.0) / 10.0;
}

} // namespace tq
