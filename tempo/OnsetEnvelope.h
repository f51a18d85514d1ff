// The first steps of the tempo analysis: the sound mixed to one channel at about 11 kHz, and its
// onset strength, a curve that rises where a note or a drum hit starts. Plain C++, no toolkit.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace tq::tempo {

// Mixes interleaved frames to mono and keeps the mean of every `Factor()` frames, block by block,
// so that a long file never has to be held whole. The factor is the whole number that brings the
// rate closest to, and not below, about 11 kHz (44.1 kHz: 4, 48 kHz: 4, 96 kHz: 8, 22.05 kHz: 2);
// a rate below that is kept. Attacks, which mark the beats, are broadband and survive the crude
// low-pass of a mean. Samples that are not finite count as silence; larger ones are clamped.
class MonoDecimator {
public:
    // At most `maxOutput` mono samples are kept; the rest of the sound is ignored.
    MonoDecimator(std::int32_t channels, std::int32_t rate, std::size_t maxOutput = SIZE_MAX);

    // Whole frames of `channels` samples each; a trailing partial frame is ignored.
    void Add(std::span<const float> interleaved);

    const std::vector<float>& Samples() const { return m_out; }
    double Rate() const { return m_rate; }
    std::int32_t Factor() const { return m_factor; }
    bool Full() const { return m_out.size() >= m_max; }

    // The rate of the mono signal for a sound of `rate` frames per second.
    static double RateFor(std::int32_t rate);

private:
    std::int32_t m_channels;
    std::int32_t m_factor;
    double m_rate;
    std::size_t m_max;
    double m_sum = 0;
    std::size_t m_filled = 0; // samples of the group being summed
    std::vector<float> m_out;
};

// The onset strength: one value per hop of `kOnsetHop` samples of the mono signal, from half a
// frame before the start of the sound. Each is the spectral flux, the sum over frequency of the
// rises in log-compressed magnitude from the frame before, over Hann-windowed frames of
// `kOnsetFrame` samples centred on the hop (silence before the start, so a hit at the very start
// rises as any other does). `kick` is the rise in loudness (log of the summed magnitudes) up to
// `kKickBandHz`, where the bass drum sounds and little else but the bass line: its pattern is what
// repeats bar after bar, and a loudness rather than a flux, so that a bass line's notes count by
// their rhythm and not by their pitch (a tune that changes chord each bar would make a one-bar
// pattern look four bars long). `snare` is the flux from `kLowBandHz`
// (above which kicks and bass notes hardly reach) to `kSnareBandHz`, where snares and claps start
// loudest and kicks and hats are quieter: where the backbeat lands.
struct OnsetEnvelope {
    std::vector<float> values;
    std::vector<float> kick;
    std::vector<float> snare;
    double rate = 0; // values per second
};

// About 23 ms and 2.9 ms at 11 kHz: short enough that hits a few milliseconds apart stay apart,
// which the loop test needs to tell a loop from a cut a sixteenth too long.
constexpr std::size_t kOnsetFrame = 256;
constexpr std::size_t kOnsetHop = 32;
constexpr double kLowBandHz = 300.0;
constexpr double kKickBandHz = 150.0;
constexpr double kSnareBandHz = 2000.0;

OnsetEnvelope SpectralFlux(std::span<const float> mono, double rate);

// The onset envelopes of `mono` played `repeats` times in a row and of `mono` once, each exactly as
// SpectralFlux makes it: the hops whose frames end within the first turn are the same in both and
// made once.
struct LoopedEnvelopes {
    OnsetEnvelope once;
    OnsetEnvelope looped;
};
LoopedEnvelopes SpectralFluxLooped(std::span<const float> mono, double rate, std::size_t repeats);

// ln(1 + x) for 0 <= x < 2^100, to within a few float roundings: the spectrum's compression, which
// takes most of the analysis's time. It has no call and no branch, so the compiler can work on
// several bins at once. 1 + x = 2^e x m with m in [sqrt(1/2), sqrt(2)), and
// ln m = 2 atanh(t) = 2 (t + t^3/3 + t^5/5 + t^7/7 + ...) with t = (m - 1) / (m + 1), |t| < 0.172,
// where the terms left out stay below 4e-8.
inline float LogOnePlus(float x) {
    constexpr std::uint32_t kHalfRootBits = 0x3F3504F3u; // sqrt(1/2) as a float
    constexpr float kLn2 = std::numbers::ln2_v<float>;
    const auto bits = std::bit_cast<std::uint32_t>(1.0f + x);
    const auto exponent = static_cast<std::int32_t>(bits - kHalfRootBits) >> 23;
    const float m = std::bit_cast<float>(bits - (static_cast<std::uint32_t>(exponent) << 23));
    const float t = (m - 1.0f) / (m + 1.0f);
    const float t2 = t * t;
    const float series = 1.0f + t2 * (1.0f / 3 + t2 * (1.0f / 5 + t2 * (1.0f / 7)));
    return static_cast<float>(exponent) * kLn2 + 2.0f * t * series;
}

} // namespace tq::tempo
