// The onset envelope's transform of eight frames side by side against kissfft's real transform
// of the same size (RealFft), frame by frame: every bin must be the same float to the last bit,
// since the analysis's readings rest on them. Both versions of the transform are checked: the
// processor's own (AVX2 where it has it) and the plain one.
#include "tempo/LaneFft.h"

#include "tempo/RealFft.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace tq::tempo {
namespace {

constexpr std::size_t kSize = LaneFft::kSize;
constexpr std::size_t kLanes = LaneFft::kLanes;

// Frames of many kinds: noise at several levels down to values below the smallest normal
// float, a lone impulse at either end, a sine, a steady level, silence, and clamped extremes.
std::vector<std::vector<float>> Frames() {
    std::vector<std::vector<float>> frames;
    std::mt19937 random(29);
    for (const float level : {16.0f, 1.0f, 1e-3f, 1e-30f, 1e-40f}) {
        for (int copy = 0; copy < 6; ++copy) {
            std::uniform_real_distribution<float> noise(-level, level);
            std::vector<float> frame(kSize);
            for (float& v : frame) {
                v = noise(random);
            }
            frames.push_back(frame);
        }
    }
    for (const std::size_t at : {std::size_t{0}, std::size_t{1}, kSize / 2, kSize - 1}) {
        std::vector<float> impulse(kSize, 0.0f);
        impulse[at] = 1.0f;
        frames.push_back(impulse);
    }
    std::vector<float> sine(kSize);
    for (std::size_t i = 0; i < kSize; ++i) {
        sine[i] = static_cast<float>(std::sin(2 * std::numbers::pi * 13.3 * static_cast<double>(i) /
                                              static_cast<double>(kSize)));
    }
    frames.push_back(sine);
    frames.push_back(std::vector<float>(kSize, 0.25f));
    frames.push_back(std::vector<float>(kSize, 0.0f));
    std::vector<float> extremes(kSize);
    for (std::size_t i = 0; i < kSize; ++i) {
        extremes[i] = i % 3 == 0 ? 16.0f : -16.0f;
    }
    frames.push_back(extremes);
    return frames;
}

// The plain version of the envelope's loops for as long as it lives, or the processor's own.
struct PlainLoops {
    explicit PlainLoops(bool plain) { UsePlainLoops(plain); }
    ~PlainLoops() { UsePlainLoops(false); }
    PlainLoops(const PlainLoops&) = delete;
    PlainLoops& operator=(const PlainLoops&) = delete;
};

TEST(LaneFftTest, EveryLaneIsKissfftsRealTransformToTheLastBit) {
    const std::vector<std::vector<float>> frames = Frames();
    RealFft single(kSize);
    LaneFft spectra;
    for (const bool plain : {false, true}) {
        const PlainLoops version(plain);
        SCOPED_TRACE(plain ? "plain" : "the processor's own");
        // Each frame in each lane in turn: lane l of round r holds frame (r + l) mod the count.
        for (std::size_t round = 0; round < frames.size(); ++round) {
            for (std::size_t i = 0; i < kSize; ++i) {
                LaneFft::Lanes samples;
                for (std::size_t lane = 0; lane < kLanes; ++lane) {
                    samples[lane] = frames[(round + lane) % frames.size()][i];
                }
                spectra.Set(i, samples);
            }
            spectra.Forward();
            for (std::size_t lane = 0; lane < kLanes; ++lane) {
                const std::size_t which = (round + lane) % frames.size();
                const std::span<const RealFft::Complex> want = single.Forward(frames[which]);
                ASSERT_EQ(want.size(), LaneFft::kBins);
                for (std::size_t k = 0; k < LaneFft::kBins; ++k) {
                    const float re = spectra.re[k * kLanes + lane];
                    const float im = spectra.im[k * kLanes + lane];
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(re),
                              std::bit_cast<std::uint32_t>(want[k].r))
                        << "frame " << which << " bin " << k << ": " << re << " against "
                        << want[k].r;
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(im),
                              std::bit_cast<std::uint32_t>(want[k].i))
                        << "frame " << which << " bin " << k << ": " << im << " against "
                        << want[k].i;
                }
            }
        }
    }
}

} // namespace
} // namespace tq::tempo
