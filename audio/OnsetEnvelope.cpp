#include "audio/OnsetEnvelope.h"

#include "audio/RealFft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tq::audio {

namespace {

constexpr double kAnalysisRate = 11025.0;
// A sample beyond this is clamped: float files may hold anything, and the spectrum must stay
// finite.
constexpr float kLargestSample = 16.0f;
// Log compression: log(1 + kCompression x |X|). It lets quiet hits count beside loud ones.
constexpr float kCompression = 1.0f;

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
    const std::size_t channels = static_cast<std::size_t>(m_channels);
    const std::size_t frames = interleaved.size() / channels;
    const double scale = 1.0 / (static_cast<double>(m_channels) * m_factor);
    for (std::size_t f = 0; f < frames && !Full(); ++f) {
        const float* frame = interleaved.data() + f * channels;
        for (std::size_t c = 0; c < channels; ++c) {
            m_sum += Clean(frame[c]);
        }
        if (++m_count == m_factor) {
            m_out.push_back(static_cast<float>(m_sum * scale));
            m_sum = 0;
            m_count = 0;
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

    std::vector<float> window(kOnsetFrame);
    for (std::size_t i = 0; i < kOnsetFrame; ++i) {
        window[i] = static_cast<float>(
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / kOnsetFrame));
    }
    RealFft fft(kOnsetFrame);
    const std::size_t bins = kOnsetFrame / 2 + 1;
    // Bin k lies at k x rate / kOnsetFrame; the steady bin 0 is left out of the low band.
    const auto bandEnd = [&](double hz) {
        return static_cast<std::size_t>(std::clamp(std::floor(hz * kOnsetFrame / rate) + 1, 2.0,
                                                   static_cast<double>(bins)));
    };
    const std::size_t lowBins = bandEnd(kLowBandHz);
    const std::size_t kickBins = bandEnd(kKickBandHz);
    std::vector<float> frame(kOnsetFrame);
    std::vector<float> previous(bins, 0.0f); // the silence before the start
    std::vector<float> current(bins);

    const auto half = static_cast<std::ptrdiff_t>(kOnsetFrame / 2);
    const auto size = static_cast<std::ptrdiff_t>(mono.size());
    for (std::size_t h = 0; h < hops; ++h) {
        const std::ptrdiff_t first = static_cast<std::ptrdiff_t>((h - lead) * kOnsetHop) - half;
        for (std::size_t i = 0; i < kOnsetFrame; ++i) {
            const std::ptrdiff_t at = first + static_cast<std::ptrdiff_t>(i);
            frame[i] = at >= 0 && at < size ? mono[static_cast<std::size_t>(at)] * window[i] : 0.0f;
        }
        const std::span<const RealFft::Complex> spectrum = fft.Forward(frame);
        float flux = 0.0f;
        float lowFlux = 0.0f;
        float kickFlux = 0.0f;
        for (std::size_t k = 0; k < bins; ++k) {
            const float magnitude = std::hypot(spectrum[k].r, spectrum[k].i);
            current[k] = std::log1p(kCompression * magnitude);
            const float rise = std::max(0.0f, current[k] - previous[k]);
            flux += rise;
            if (k >= 1 && k < lowBins) {
                lowFlux += rise;
            }
            if (k >= 1 && k < kickBins) {
                kickFlux += rise;
            }
        }
        std::swap(previous, current);
        envelope.values.push_back(flux);
        envelope.low.push_back(lowFlux);
        envelope.kick.push_back(kickFlux);
    }
    return envelope;
}

} // namespace tq::audio
