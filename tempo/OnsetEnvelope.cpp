#include "tempo/OnsetEnvelope.h"

#include "tempo/RealFft.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tq::tempo {

namespace {

constexpr double kAnalysisRate = 11025.0;
// A sample beyond this is clamped: float files may hold anything, and the spectrum must stay
// finite.
constexpr float kLargestSample = 16.0f;
// Log compression: log(1 + kCompression x |X|). It lets quiet hits count beside loud ones.
constexpr float kCompression = 1.0f;

// The sum of `values` in eight running sums side by side, which the compiler can keep in one
// vector register; one running sum would wait for every addition before the next.
float Sum(std::span<const float> values) {
    constexpr std::size_t kLanes = 8;
    std::array<float, kLanes> sums{};
    const std::size_t whole = values.size() / kLanes * kLanes;
    for (std::size_t i = 0; i < whole; i += kLanes) {
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            sums[lane] += values[i + lane];
        }
    }
    float total = 0.0f;
    for (std::size_t i = whole; i < values.size(); ++i) {
        total += values[i];
    }
    for (const float sum : sums) {
        total += sum;
    }
    return total;
}

std::int32_t FactorFor(std::int32_t rate) {
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(rate / kAnalysisRate));
}

float Clean(float sample) {
    if (!std::isfinite(sample)) {
        return 0.0f;
    }
    return std::clamp(sample, -kLargestSample, kLargestSample);
}

} // namespace

MonoDecimator::MonoDecimator(std::int32_t channels, std::int32_t rate, std::size_t maxOutput)
    : m_channels(std::max<std::int32_t>(1, channels)), m_factor(FactorFor(rate)),
      m_rate(static_cast<double>(rate) / m_factor), m_max(maxOutput) {}

double MonoDecimator::RateFor(std::int32_t rate) {
    return static_cast<double>(rate) / FactorFor(rate);
}

void MonoDecimator::Add(std::span<const float> interleaved) {
    // Every output sample is the mean of `factor` whole frames, which lie side by side.
    const auto group = static_cast<std::size_t>(m_channels) * static_cast<std::size_t>(m_factor);
    const std::size_t whole = interleaved.size() / static_cast<std::size_t>(m_channels) *
                              static_cast<std::size_t>(m_channels);
    const double scale = 1.0 / static_cast<double>(group);
    std::size_t at = 0;
    while (at < whole && !Full()) {
        // A group begun in an earlier block takes only what it lacks.
        const std::size_t missing = group - m_filled;
        const std::size_t take = std::min(missing, whole - at);
        float sum = 0.0f;
        for (std::size_t i = 0; i < take; ++i) {
            sum += Clean(interleaved[at + i]);
        }
        m_sum += sum;
        m_filled += take;
        at += take;
        if (m_filled == group) {
            m_out.push_back(static_cast<float>(m_sum * scale));
            m_sum = 0;
            m_filled = 0;
        }
    }
}

OnsetEnvelope SpectralFlux(std::span<const float> mono, double rate) {
    OnsetEnvelope envelope;
    envelope.rate = rate / static_cast<double>(kOnsetHop);
    // The first frames lie before the start, so that a hit at the very start rises into them
    // as any later hit does and shows the same shape a little later.
    const std::size_t lead = kOnsetFrame / 2 / kOnsetHop;
    const std::size_t hops = lead + (mono.size() + kOnsetHop - 1) / kOnsetHop;
    if (hops == 0) {
        return envelope;
    }
    envelope.values.reserve(hops);
    envelope.low.reserve(hops);
    envelope.kick.reserve(hops);
    envelope.snare.reserve(hops);

    std::vector<float> window(kOnsetFrame);
    for (std::size_t i = 0; i < kOnsetFrame; ++i) {
        window[i] = static_cast<float>(
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / kOnsetFrame));
    }
    RealFft fft(kOnsetFrame);
    const std::size_t bins = kOnsetFrame / 2 + 1;
    // Bin k lies at k x rate / kOnsetFrame; the steady bin 0 is left out of the low band.
    const auto bandEnd = [&](double hz) {
        return static_cast<std::size_t>(
            std::clamp(std::floor(hz * kOnsetFrame / rate) + 1, 2.0, static_cast<double>(bins)));
    };
    const std::size_t lowBins = bandEnd(kLowBandHz);
    const std::size_t kickBins = bandEnd(kKickBandHz);
    const std::size_t snareBins = std::max(lowBins, bandEnd(kSnareBandHz));
    std::vector<float> frame(kOnsetFrame);
    std::vector<float> previous(bins, 0.0f); // the silence before the start
    std::vector<float> current(bins);
    std::vector<float> rises(bins);

    const auto half = static_cast<std::ptrdiff_t>(kOnsetFrame / 2);
    const auto size = static_cast<std::ptrdiff_t>(mono.size());
    for (std::size_t h = 0; h < hops; ++h) {
        const std::ptrdiff_t first = static_cast<std::ptrdiff_t>((h - lead) * kOnsetHop) - half;
        if (first >= 0 && first + static_cast<std::ptrdiff_t>(kOnsetFrame) <= size) {
            const float* from = mono.data() + first;
            for (std::size_t i = 0; i < kOnsetFrame; ++i) {
                frame[i] = from[i] * window[i];
            }
        } else {
            for (std::size_t i = 0; i < kOnsetFrame; ++i) {
                const std::ptrdiff_t at = first + static_cast<std::ptrdiff_t>(i);
                frame[i] =
                    at >= 0 && at < size ? mono[static_cast<std::size_t>(at)] * window[i] : 0.0f;
            }
        }
        const std::span<const RealFft::Complex> spectrum = fft.Forward(frame);
        for (std::size_t k = 0; k < bins; ++k) {
            const float power = spectrum[k].r * spectrum[k].r + spectrum[k].i * spectrum[k].i;
            current[k] = LogOnePlus(kCompression * std::sqrt(power));
            rises[k] = std::max(0.0f, current[k] - previous[k]);
        }
        std::swap(previous, current);
        // The bands nest: the kick's bins are the first of the low band's, which are the first
        // of all but the steady bin 0.
        const std::span<const float> rising(rises);
        const float kickFlux = Sum(rising.subspan(1, kickBins - 1));
        const float lowFlux = kickFlux + Sum(rising.subspan(kickBins, lowBins - kickBins));
        const float snareFlux = Sum(rising.subspan(lowBins, snareBins - lowBins));
        envelope.values.push_back(rises[0] + lowFlux + snareFlux + Sum(rising.subspan(snareBins)));
        envelope.low.push_back(lowFlux);
        envelope.kick.push_back(kickFlux);
        envelope.snare.push_back(snareFlux);
    }
    return envelope;
}

} // namespace tq::tempo
