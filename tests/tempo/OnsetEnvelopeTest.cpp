// The onset envelope against its definition, worked out here hop by hop in double precision with
// a plain discrete Fourier transform: the spectral flux of Hann-windowed frames of kOnsetFrame
// samples centred every kOnsetHop samples from half a frame before the start (silence outside
// the sound), each bin's rise in ln(1 + |X|) from the frame before (silence before the first);
// the whole flux over every bin and the snare's over the bins above floor(300 Hz x 256 / rate)
// up to floor(2000 Hz x 256 / rate); the kick's is the rise in ln(1 + the sum of |X| over bins 1
// to floor(150 Hz x 256 / rate)) from the frame before (silence before the first). And
// the looped sound's envelopes, made together, against each made on its own, to the last bit.
#include "tempo/OnsetEnvelope.h"

#include "tempo/LaneFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <random>
#include <vector>

namespace tq::tempo {
namespace {

constexpr double kRate = 11025.0;

// The plain version of the envelope's loops for as long as it lives, or the processor's own.
struct PlainLoops {
    explicit PlainLoops(bool plain) { UsePlainLoops(plain); }
    ~PlainLoops() { UsePlainLoops(false); }
    PlainLoops(const PlainLoops&) = delete;
    PlainLoops& operator=(const PlainLoops&) = delete;
};

// Bursts of noise that fade out, one every `every` samples, over a quiet hiss.
std::vector<float> Bursts(std::size_t length, std::size_t every, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> mono(length);
    for (std::size_t i = 0; i < length; ++i) {
        const double fade = std::exp(-static_cast<double>(i % every) / 200.0);
        mono[i] = static_cast<float>((0.9 * fade + 0.01) * noise(random));
    }
    return mono;
}

struct Expected {
    std::vector<double> values;
    std::vector<double> kick;
    std::vector<double> snare;
};

Expected ByDefinition(const std::vector<float>& mono, double rate) {
    const std::size_t frame = kOnsetFrame;
    const std::size_t bins = frame / 2 + 1;
    const std::size_t hops = frame / 2 / kOnsetHop + (mono.size() + kOnsetHop - 1) / kOnsetHop;
    const auto last = [&](double hz) { return static_cast<std::size_t>(hz * frame / rate); };
    Expected expected;
    std::vector<double> before(bins, 0.0);
    double kickBefore = 0;
    for (std::size_t h = 0; h < hops; ++h) {
        const auto centre =
            (static_cast<std::ptrdiff_t>(h) - static_cast<std::ptrdiff_t>(frame / 2 / kOnsetHop)) *
            static_cast<std::ptrdiff_t>(kOnsetHop);
        std::vector<double> windowed(frame, 0.0);
        for (std::size_t i = 0; i < frame; ++i) {
            const std::ptrdiff_t at =
                centre - static_cast<std::ptrdiff_t>(frame / 2) + static_cast<std::ptrdiff_t>(i);
            if (at >= 0 && at < static_cast<std::ptrdiff_t>(mono.size())) {
                const double hann =
                    0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / frame);
                windowed[i] = mono[static_cast<std::size_t>(at)] * hann;
            }
        }
        double values = 0;
        double kickMagnitude = 0;
        double snare = 0;
        for (std::size_t k = 0; k < bins; ++k) {
            std::complex<double> x = 0;
            for (std::size_t i = 0; i < frame; ++i) {
                x += windowed[i] * std::polar(1.0, -2 * std::numbers::pi *
                                                       static_cast<double>(k * i % frame) / frame);
            }
            const double magnitude = std::log1p(std::abs(x));
            const double rise = std::max(0.0, magnitude - before[k]);
            before[k] = magnitude;
            values += rise;
            kickMagnitude += k >= 1 && k <= last(kKickBandHz) ? std::abs(x) : 0.0;
            snare += k > last(kLowBandHz) && k <= last(kSnareBandHz) ? rise : 0.0;
        }
        const double kickLoudness = std::log1p(kickMagnitude);
        expected.values.push_back(values);
        expected.kick.push_back(std::max(0.0, kickLoudness - kickBefore));
        kickBefore = kickLoudness;
        expected.snare.push_back(snare);
    }
    return expected;
}

// 3,001 samples make 99 hops: a number of hops that the envelope's work in groups does not
// divide; bursts every 700 samples.
TEST(OnsetEnvelopeTest, SpectralFluxFollowsItsDefinition) {
    const std::vector<float> mono = Bursts(3001, 700, 1);
    const Expected expected = ByDefinition(mono, kRate);
    for (const bool plain : {false, true}) {
        const PlainLoops version(plain);
        SCOPED_TRACE(plain ? "plain" : "the processor's own");
        const OnsetEnvelope envelope = SpectralFlux(mono, kRate);
        EXPECT_DOUBLE_EQ(envelope.rate, kRate / kOnsetHop);
        ASSERT_EQ(envelope.values.size(), expected.values.size());
        ASSERT_EQ(envelope.kick.size(), expected.values.size());
        ASSERT_EQ(envelope.snare.size(), expected.values.size());
        // Float spectra and logarithms: a few parts in a hundred thousand of a flux of many bins.
        const auto near = [](double want) { return 1e-4 * (1 + std::abs(want)); };
        for (std::size_t h = 0; h < expected.values.size(); ++h) {
            EXPECT_NEAR(envelope.values[h], expected.values[h], near(expected.values[h])) << h;
            EXPECT_NEAR(envelope.kick[h], expected.kick[h], near(expected.kick[h])) << h;
            EXPECT_NEAR(envelope.snare[h], expected.snare[h], near(expected.snare[h])) << h;
        }
    }
}

// The looped sound's envelope and the envelope once, made together, are each the envelope made
// on its own, value for value: for sounds shorter and longer than a group of hops, and a number
// of hops shared between the two that is a whole number of groups and one that is not. And the
// plain version makes the same envelope as the processor's own.
TEST(OnsetEnvelopeTest, LoopedEnvelopesAreThoseMadeOnTheirOwn) {
    struct Case {
        std::size_t length;
        std::size_t repeats;
    };
    for (const Case c : {Case{100, 3}, Case{700, 2}, Case{3001, 2}, Case{3072, 2}, Case{4000, 3}}) {
        const std::vector<float> mono = Bursts(c.length, 450, static_cast<unsigned>(c.length));
        std::vector<float> again;
        for (std::size_t r = 0; r < c.repeats; ++r) {
            again.insert(again.end(), mono.begin(), mono.end());
        }
        const LoopedEnvelopes both = SpectralFluxLooped(mono, kRate, c.repeats);
        const OnsetEnvelope once = SpectralFlux(mono, kRate);
        const OnsetEnvelope looped = SpectralFlux(again, kRate);
        {
            const PlainLoops version(true);
            const OnsetEnvelope plain = SpectralFlux(again, kRate);
            EXPECT_EQ(plain.values, looped.values) << c.length;
            EXPECT_EQ(plain.kick, looped.kick) << c.length;
            EXPECT_EQ(plain.snare, looped.snare) << c.length;
        }
        EXPECT_EQ(both.once.values, once.values) << c.length;
        EXPECT_EQ(both.once.kick, once.kick) << c.length;
        EXPECT_EQ(both.once.snare, once.snare) << c.length;
        EXPECT_EQ(both.looped.values, looped.values) << c.length;
        EXPECT_EQ(both.looped.kick, looped.kick) << c.length;
        EXPECT_EQ(both.looped.snare, looped.snare) << c.length;
        EXPECT_EQ(both.once.rate, once.rate);
        EXPECT_EQ(both.looped.rate, looped.rate);
    }
}

} // namespace
} // namespace tq::tempo
