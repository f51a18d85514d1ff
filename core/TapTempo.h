// Tap tempo: the tempo of a series of taps, as a least-squares fit of tap time against tap number.
// Times come in as plain numbers (seconds, any origin), so the caller decides where they come
// from: the window passes each input event's own timestamp, the tests pass synthetic series.
#pragma once

#include <cstddef>
#include <limits>
#include <vector>

namespace tq {

// What the taps of the current series say.
struct TapEstimate {
    int taps = 0; // taps in the current series
    // Beats per minute: 60 over the fitted interval. Not a number until the series has two taps.
    double bpm = std::numeric_limits<double>::quiet_NaN();
    // One standard error of `bpm`, in bpm. The fit's residuals give the standard error of the
    // fitted interval b, s / sqrt(Sxx) with s^2 = (sum of squared residuals) / (n - 2) and Sxx the
    // sum of squared deviations of the tap numbers; it is carried to the tempo 60 / b as
    // 60 * se(b) / b^2. Two taps leave no residual to judge by: not a number until the third.
    double spread = std::numeric_limits<double>::quiet_NaN();

    bool HasTempo() const;
    bool HasSpread() const;
};

// The tempo a musician takes from the estimate: the nearest whole bpm when it lies within two
// standard errors of the fit, else the fit to the nearest 0.1 bpm. Two taps have no standard
// error, so they give 0.1 bpm. Not a number while the estimate has no tempo.
double RoundedTempo(const TapEstimate& estimate);

class TapTempo {
public:
    // Limits of one interval against the median interval of the series so far: an interval
    // outside them (a doubled or a missed tap) starts a new series from its tap.
    static constexpr double kShortestRatio = 0.6;
    static constexpr double kLongestRatio = 1.8;
    // A tap that comes after a pause longer than this, or than kPauseIntervals fitted intervals
    // when that is longer, starts a new series.
    static constexpr double kPauseSeconds = 2.0;
    static constexpr double kPauseIntervals = 3.0;

    // Adds a tap at `seconds` and returns the estimate of the series it belongs to. A tap at or
    // before the previous one cannot continue a series (a clock that went back or wrapped), so it
    // starts a new one.
    TapEstimate Tap(double seconds);
    TapEstimate Estimate() const;
    void Reset();

private:
    double MedianInterval() const;
    double FittedInterval() const;

    std::vector<double> m_series; // tap times of the current series, in order
};

} // namespace tq
