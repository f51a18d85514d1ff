#include "tempo/OnsetEnvelope.h"

#include "tempo/LaneFft.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace tq::tempo {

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

// Whether Clean keeps every value as it is, by a test that may say no when it would: the bits of
// all values ORed together, less the sign, lie below those of kLargestSample. Each value's do as
// well then, so each is finite and within it. Decoded integer samples lie within -1 to 1, whose
// exponents have the top bit clear, and always pass; a float file with larger values may go
// the slower way. One OR a value, no branch: the compiler works on several values at once.
bool AllClean(std::span<const float> values) {
    std::uint32_t any = 0;
    for (const float v : values) {
        any |= std::bit_cast<std::uint32_t>(v);
    }
    constexpr std::uint32_t kMagnitude = 0x7FFFFFFFu;
    return (any & kMagnitude) < std::bit_cast<std::uint32_t>(kLargestSample);
}

// The whole groups of `Group` values (0: `group` values) in `values`, each summed one value
// after another from 0 in float, as MonoDecimator::Add sums a group (`Clean`ed when `clean`),
// then taken to double from 0, times `scale`: the mean that Add keeps, appended to `out`. A
// group size known to the compiler lets it unroll the sum.
template <std::size_t Group, bool Cleaned>
void MeanOfGroups(std::span<const float> values, std::size_t group, double scale,
                  std::vector<float>& out) {
    const std::size_t size = Group > 0 ? Group : group;
    const std::size_t groups = values.size() / size;
    const std::size_t first = out.size();
    out.resize(first + groups);
    for (std::size_t g = 0; g < groups; ++g) {
        const float* at = values.data() + g * size;
        float sum = 0.0f;
        for (std::size_t i = 0; i < size; ++i) {
            sum += Cleaned ? Clean(at[i]) : at[i];
        }
        out[first + g] = static_cast<float>((0.0 + static_cast<double>(sum)) * scale);
    }
}

template <std::size_t Group>
void MeanOfGroups(std::span<const float> values, std::size_t group, double scale,
                  std::vector<float>& out) {
    if (AllClean(values)) {
        MeanOfGroups<Group, false>(values, group, scale, out);
    } else {
        MeanOfGroups<Group, true>(values, group, scale, out);
    }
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
        if (m_filled == 0 && whole - at >= group) {
            // Whole groups, as many as are wanted, at once; the same means as group by group
            // below. Stereo at 44.1 or 48 kHz takes eight values a group, mono four.
            const std::size_t groups = std::min((whole - at) / group, m_max - m_out.size());
            const std::span<const float> run = interleaved.subspan(at, groups * group);
            if (group == 8) {
                MeanOfGroups<8>(run, group, scale, m_out);
            } else if (group == 4) {
                MeanOfGroups<4>(run, group, scale, m_out);
            } else {
                MeanOfGroups<0>(run, group, scale, m_out);
            }
            at += groups * group;
            continue;
        }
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

// The spectral flux hop by hop: the window, the transform, the bands and the magnitudes of the
// frame before, so that hops can be made in parts and over more than one signal. Hops go through
// the transform eight at a time (LaneFft), one in each lane; each lane's steps are those of
// one hop on its own, so every value is the same as if the hops were made one by one.
class Flux {
public:
    static constexpr std::size_t kLanes = LaneFft::kLanes;

    explicit Flux(double rate) : m_window(kOnsetFrame) {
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
    // `envelope`; Before() holds the magnitudes of the frame before `from`.
    void Hops(std::span<const float> mono, std::size_t from, std::size_t to,
              OnsetEnvelope& envelope);

    // Hops' work, made into its two versions (see LaneFft.h).
    [[gnu::always_inline]] inline void MakeHops(std::span<const float> mono, std::size_t from,
                                                std::size_t to, OnsetEnvelope& envelope) {
        for (std::size_t h = from; h < to; h += kLanes) {
            const std::size_t count = std::min(kLanes, to - h);
            Frames(mono, h, count);
            m_spectra.Forward();
            // Bin k of lane l at k x kLanes + l in the spectra and the rises; in m_current at
            // k x kRow + 1 + l, after the magnitude of the hop before the lanes.
            const std::span<const float> re(m_spectra.re);
            const std::span<const float> im(m_spectra.im);
            for (std::size_t k = 0; k < kBins; ++k) {
                for (std::size_t lane = 0; lane < kLanes; ++lane) {
                    const std::size_t j = k * kLanes + lane;
                    const float power = re[j] * re[j] + im[j] * im[j];
                    m_magnitudes[j] = std::sqrt(power);
                    m_current[k * kRow + 1 + lane] = LogOnePlus(kCompression * m_magnitudes[j]);
                }
            }
            // The kick band's magnitudes summed bin by bin (a loop of its own: a test on the bin
            // in the loop above would keep the compiler from working on all lanes at once).
            Lanes kickMagnitude{};
            for (std::size_t k = 1; k < m_kickBins; ++k) {
                for (std::size_t lane = 0; lane < kLanes; ++lane) {
                    kickMagnitude[lane] += m_magnitudes[k * kLanes + lane];
                }
            }
            // Each hop rises from the one before it; the last hop's magnitudes are the next
            // lanes' first "before".
            for (std::size_t k = 0; k < kBins; ++k) {
                const float* row = &m_current[k * kRow];
                for (std::size_t lane = 0; lane < kLanes; ++lane) {
                    m_rises[k * kLanes + lane] = std::max(0.0f, row[lane + 1] - row[lane]);
                }
                m_current[k * kRow] = row[count];
            }
            // The bands nest: the kick's bins are the first of the low band's, which are the
            // first of all but the steady bin 0.
            const Lanes kickFlux = Sum(1, m_kickBins - 1);
            const Lanes lowFlux = Plus(kickFlux, Sum(m_kickBins, m_lowBins - m_kickBins));
            const Lanes snareFlux = Sum(m_lowBins, m_snareBins - m_lowBins);
            const Lanes rest = Sum(m_snareBins, kBins - m_snareBins);
            for (std::size_t lane = 0; lane < count; ++lane) {
                envelope.values.push_back(m_rises[lane] + lowFlux[lane] + snareFlux[lane] +
                                          rest[lane]);
                // The kick band's loudness, the log of its bins' summed magnitudes, rises from
                // the hop before; a bass note that follows another as loud rises by nothing,
                // whatever its pitch.
                const float kickLoudness = LogOnePlus(kCompression * kickMagnitude[lane]);
                envelope.kick.push_back(std::max(0.0f, kickLoudness - m_kickBefore));
                m_kickBefore = kickLoudness;
                envelope.snare.push_back(snareFlux[lane]);
            }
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

    // The magnitudes of the frame before the next hop (at first silence, before the start),
    // and last the kick band's loudness in it.
    std::vector<float> Before() const {
        std::vector<float> before(kBins + 1);
        for (std::size_t k = 0; k < kBins; ++k) {
            before[k] = m_current[k * kRow];
        }
        before[kBins] = m_kickBefore;
        return before;
    }
    void SetBefore(const std::vector<float>& before) {
        for (std::size_t k = 0; k < kBins; ++k) {
            m_current[k * kRow] = before[k];
        }
        m_kickBefore = before[kBins];
    }

private:
    using Lanes = std::array<float, kLanes>;

    static_assert(LaneFft::kSize == kOnsetFrame);
    static_assert(LaneFft::kBins == kBins);

    [[gnu::always_inline]] static Lanes Plus(const Lanes& a, const Lanes& b) {
        Lanes sum;
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            sum[lane] = a[lane] + b[lane];
        }
        return sum;
    }

    // The windowed frames of hops [h, h + count) into the lanes, zeros in the lanes after them.
    // The lanes' frames lie kOnsetHop apart, so sample i of lane l is signal sample
    // kOnsetHop x (l + q) + r from the first frame's start, with i = kOnsetHop x q + r: the
    // signal is copied once into rows of every kOnsetHop-th sample (row r from sample r), and
    // sample i of all lanes is then the eight values of row r from its place q on.
    [[gnu::always_inline]] void Frames(std::span<const float> mono, std::size_t h,
                                       std::size_t count) {
        const auto half = static_cast<std::ptrdiff_t>(kOnsetFrame / 2);
        const auto size = static_cast<std::ptrdiff_t>(mono.size());
        const auto hop = static_cast<std::ptrdiff_t>(kOnsetHop);
        const std::ptrdiff_t first = FrameStart(h) - half;
        const std::ptrdiff_t end = first + static_cast<std::ptrdiff_t>(count - 1) * hop +
                                   static_cast<std::ptrdiff_t>(kOnsetFrame);
        if (count == kLanes && first >= 0 && end <= size) {
            const float* samples = mono.data() + first;
            for (std::size_t r = 0; r < kOnsetHop; ++r) {
                for (std::size_t place = 0; place < kRowLength; ++place) {
                    m_rows[r * kRowStride + place] = samples[place * kOnsetHop + r];
                }
            }
            for (std::size_t i = 0; i < kOnsetFrame; ++i) {
                LaneFft::Lanes lanes;
                std::memcpy(&lanes, &m_rows[i % kOnsetHop * kRowStride + i / kOnsetHop],
                            sizeof(lanes));
                m_spectra.Set(i, lanes * m_window[i]);
            }
            return;
        }
        // At either end of the signal, or fewer hops than lanes: sample by sample, silence
        // outside the signal.
        for (std::size_t i = 0; i < kOnsetFrame; ++i) {
            LaneFft::Lanes lanes{};
            for (std::size_t lane = 0; lane < count; ++lane) {
                const std::ptrdiff_t at = first + static_cast<std::ptrdiff_t>(lane) * hop +
                                          static_cast<std::ptrdiff_t>(i);
                lanes[lane] =
                    at >= 0 && at < size ? mono[static_cast<std::size_t>(at)] * m_window[i] : 0.0f;
            }
            m_spectra.Set(i, lanes);
        }
    }

    // The sum of the rises of bins [from, from + count), lane by lane: in eight running sums side
    // by side (one running sum would wait for every addition before the next), then the bins
    // left over, then the eight sums. The envelope's values depend on this order.
    [[gnu::always_inline]] Lanes Sum(std::size_t from, std::size_t count) const {
        constexpr std::size_t kRunning = 8;
        std::array<Lanes, kRunning> sums{};
        const std::size_t whole = count / kRunning * kRunning;
        for (std::size_t i = 0; i < whole; i += kRunning) {
            for (std::size_t run = 0; run < kRunning; ++run) {
                const float* rises = &m_rises[(from + i + run) * kLanes];
                for (std::size_t lane = 0; lane < kLanes; ++lane) {
                    sums[run][lane] += rises[lane];
                }
            }
        }
        Lanes total{};
        for (std::size_t i = whole; i < count; ++i) {
            const float* rises = &m_rises[(from + i) * kLanes];
            for (std::size_t lane = 0; lane < kLanes; ++lane) {
                total[lane] += rises[lane];
            }
        }
        for (const Lanes& sum : sums) {
            for (std::size_t lane = 0; lane < kLanes; ++lane) {
                total[lane] += sum[lane];
            }
        }
        return total;
    }

    std::vector<float> m_window;
    LaneFft m_spectra;
    std::size_t m_lowBins = 0;
    std::size_t m_kickBins = 0;
    std::size_t m_snareBins = 0;
    // Bin k's magnitudes: of the hop before the lanes, then of the lanes' (see Hops).
    static constexpr std::size_t kRow = 16;
    static_assert(kRow >= 1 + kLanes);
    std::array<float, kBins * kRow> m_current{};
    std::array<float, kBins * kLanes> m_rises{};
    std::array<float, kBins * kLanes> m_magnitudes{}; // bin k of lane l at k x kLanes + l
    float m_kickBefore = 0.0f; // the kick band's loudness in the hop before the next
    // The signal under eight frames in rows of every kOnsetHop-th sample (see Frames).
    static constexpr std::size_t kRowLength = kLanes - 1 + kOnsetFrame / kOnsetHop;
    static constexpr std::size_t kRowStride = 16;
    static_assert(kRowStride >= kRowLength);
    std::array<float, kOnsetHop * kRowStride> m_rows{};
};

#ifdef TQ_TEMPO_AVX2
TQ_TEMPO_WITH_AVX2 void HopsWithAvx2(Flux& flux, std::span<const float> mono, std::size_t from,
                                     std::size_t to, OnsetEnvelope& envelope) {
    flux.MakeHops(mono, from, to, envelope);
}
#endif

void HopsPlain(Flux& flux, std::span<const float> mono, std::size_t from, std::size_t to,
               OnsetEnvelope& envelope) {
    flux.MakeHops(mono, from, to, envelope);
}

void Flux::Hops(std::span<const float> mono, std::size_t from, std::size_t to,
                OnsetEnvelope& envelope) {
#ifdef TQ_TEMPO_AVX2
    if (RunAvx2Loops()) {
        HopsWithAvx2(*this, mono, from, to, envelope);
        return;
    }
#endif
    HopsPlain(*this, mono, from, to, envelope);
}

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
    std::vector<float> before = flux.Before();
    flux.Hops(again, shared, loopedHops, both.looped);
    const auto copy = [&](const std::vector<float>& from, std::vector<float>& to) {
        to.assign(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(shared));
    };
    copy(both.looped.values, both.once.values);
    copy(both.looped.kick, both.once.kick);
    copy(both.looped.snare, both.once.snare);
    flux.SetBefore(before);
    flux.Hops(mono, shared, onceHops, both.once);
    return both;
}

} // namespace tq::tempo
