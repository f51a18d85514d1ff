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

namespace {

// The spectral flux hop by hop: the window, the plan, the bands and the magnitudes of the frame
// before, so that hops can be made in parts and over more than one signal.
class Flux {
public:
    explicit Flux(double rate) : m_window(kOnsetFrame), m_fft(kOnsetFrame) {
        for (std::size_t i = 0; i < kOnsetFrame; ++i) {
            m_window[i] =
                static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi *
                                                        static_cast<double>(i) / kOnsetFrame));
        }
        // Bin k lies at k x rate / kOnsetFrame; the steady bin 0 is left out of the low band.
        const auto bandEnd = [&](double hz) {
            return static_cast<std::size_t>(std::clamp(std::floor(hz * kOnsetFrame / rate) + 1, 2.0,
                                                       static_cast<double>(kBins)));
        };
        m_lowBins = bandEnd(kLowBandHz);
        m_kickBins = bandEnd(kKickBandHz);
        m_snareBins = std::max(m_lowBins, bandEnd(kSnareBandHz));
    }

    // The hops [from, to) of the envelope of `mono` (silence on either side), appended to
    // `envelope`; `previous` holds the magnitudes of the frame before `from`.
    void Hops(std::span<const float> mono, std::size_t from, std::size_t to,
              OnsetEnvelope& envelope) {
        const auto half = static_cast<std::ptrdiff_t>(kOnsetFrame / 2);
        const auto size = static_cast<std::ptrdiff_t>(mono.size());
        for (std::size_t h = from; h < to; ++h) {
            const std::ptrdiff_t first = FrameStart(h) - half;
            if (first >= 0 && first + static_cast<std::ptrdiff_t>(kOnsetFrame) <= size) {
                const float* samples = mono.data() + first;
                for (std::size_t i = 0; i < kOnsetFrame; ++i) {
                    m_frame[i] = samples[i] * m_window[i];
                }
            } else {
                for (std::size_t i = 0; i < kOnsetFrame; ++i) {
                    const std::ptrdiff_t at = first + static_cast<std::ptrdiff_t>(i);
                    m_frame[i] = at >= 0 && at < size
                                     ? mono[static_cast<std::size_t>(at)] * m_window[i]
                                     : 0.0f;
                }
            }
            const std::span<const RealFft::Complex> spectrum = m_fft.Forward(m_frame);
            for (std::size_t k = 0; k < kBins; ++k) {
                const float power = spectrum[k].r * spectrum[k].r + spectrum[k].i * spectrum[k].i;
                m_current[k] = LogOnePlus(kCompression * std::sqrt(power));
                m_rises[k] = std::max(0.0f, m_current[k] - previous[k]);
            }
            std::swap(previous, m_current);
            // The bands nest: the kick's bins are the first of the low band's, which are the
            // first of all but the steady bin 0.
            const std::span<const float> rising(m_rises);
            const float kickFlux = Sum(rising.subspan(1, m_kickBins - 1));
            const float lowFlux =
                kickFlux + Sum(rising.subspan(m_kickBins, m_lowBins - m_kickBins));
            const float snareFlux = Sum(rising.subspan(m_lowBins, m_snareBins - m_lowBins));
            envelope.values.push_back(m_rises[0] + lowFlux + snareFlux +
                                      Sum(rising.subspan(m_snareBins)));
            envelope.kick.push_back(kickFlux);
            envelope.snare.push_back(snareFlux);
        }
    }

    // The first frames lie before the start, so that a hit at the very start rises into them as
    // any later hit does and shows the same shape a little later.
    static constexpr std::size_t kLead = kOnsetFrame / 2 / kOnsetHop;
    static constexpr std::size_t kBins = kOnsetFrame / 2 + 1;

    // Where hop h's frame is centred in the signal.
    static std::ptrdiff_t FrameStart(std::size_t h) {
        return (static_cast<std::ptrdiff_t>(h) - static_cast<std::ptrdiff_t>(kLead)) *
               static_cast<std::ptrdiff_t>(kOnsetHop);
    }
    static std::size_t HopsOf(std::size_t samples) {
        return kLead + (samples + kOnsetHop - 1) / kOnsetHop;
    }

    std::vector<float> previous = std::vector<float>(kBins, 0.0f); // silence before the start

private:
    std::vector<float> m_window;
    RealFft m_fft;
    std::size_t m_lowBins = 0;
    std::size_t m_kickBins = 0;
    std::size_t m_snareBins = 0;
    std::vector<float> m_frame = std::vector<float>(kOnsetFrame);
    std::vector<float> m_current = std::vector<float>(kBins);
    std::vector<float> m_rises = std::vector<float>(kBins);
};

void Reserve(OnsetEnvelope& envelope, std::size_t hops) {
    envelope.values.reserve(hops);
    envelope.kick.reserve(hops);
    envelope.snare.reserve(hops);
}

} // namespace

OnsetEnvelope SpectralFlux(std::span<const float> mono, double rate) {
    OnsetEnvelope envelope;
    envelope.rate = rate / static_cast<double>(kOnsetHop);
    const std::size_t hops = Flux::HopsOf(mono.size());
    Reserve(envelope, hops);
    Flux flux(rate);
    flux.Hops(mono, 0, hops, envelope);
    return envelope;
}

LoopedEnvelopes SpectralFluxLooped(std::span<const float> mono, double rate, std::size_t repeats) {
    LoopedEnvelopes both;
    both.once.rate = rate / static_cast<double>(kOnsetHop);
    both.looped.rate = both.once.rate;
    std::vector<float> again;
    again.reserve(mono.size() * repeats);
    for (std::size_t r = 0; r < repeats; ++r) {
        again.insert(again.end(), mono.begin(), mono.end());
    }
    const std::size_t onceHops = Flux::HopsOf(mono.size());
    const std::size_t loopedHops = Flux::HopsOf(again.size());
    // The hops whose frames end within the first turn see the same samples either way.
    const auto half = static_cast<std::ptrdiff_t>(kOnsetFrame / 2);
    std::size_t shared = 0;
    while (shared < onceHops && shared < loopedHops &&
           Flux::FrameStart(shared) + half <= static_cast<std::ptrdiff_t>(mono.size())) {
        ++shared;
    }
    Reserve(both.looped, loopedHops);
    Reserve(both.once, onceHops);
    Flux flux(rate);
    flux.Hops(again, 0, shared, both.looped);
    std::vector<float> before = flux.previous;
    flux.Hops(again, shared, loopedHops, both.looped);
    const auto copy = [&](const std::vector<float>& from, std::vector<float>& to) {
        to.assign(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(shared));
    };
    copy(both.looped.values, both.once.values);
    copy(both.looped.kick, both.once.kick);
    copy(both.looped.snare, both.once.snare);
    flux.previous = std::move(before);
    flux.Hops(mono, shared, onceHops, both.once);
    return both;
}

} // namespace tq::tempo
