// The mono signal the analysis listens to: each output sample the mean of `factor` whole frames
// of every channel, the factor the whole number that brings the rate nearest to, and not below,
// 11,025 Hz (rate / 11025 rounded down, at least 1); a sample that is not finite counts as 0, one
// beyond 16 as 16. Worked out here in double precision, for sounds handed over in blocks that
// split frames' groups anywhere.
#include "tempo/OnsetEnvelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <vector>

namespace tq::tempo {
namespace {

// Noise with a few samples a decoder of float files may hand over: NaN, infinities, values
// beyond 16 either way.
std::vector<float> Samples(std::size_t count, unsigned seed, bool wild) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> samples(count);
    for (float& s : samples) {
        s = noise(random);
    }
    if (wild) {
        const float odd[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             20.0f,
                             -300.0f,
                             16.0f};
        for (std::size_t i = 0; i < std::size(odd); ++i) {
            samples[(i * 7919 + 13) % count] = odd[i];
        }
    }
    return samples;
}

std::vector<double> ByDefinition(const std::vector<float>& samples, std::int32_t channels,
                                 std::int32_t factor, std::size_t most) {
    const auto group = static_cast<std::size_t>(channels * factor);
    std::vector<double> means;
    for (std::size_t at = 0; at + group <= samples.size() && means.size() < most; at += group) {
        double sum = 0;
        for (std::size_t i = 0; i < group; ++i) {
            const float s = samples[at + i];
            sum += std::isfinite(s) ? std::clamp(s, -16.0f, 16.0f) : 0.0f;
        }
        means.push_back(sum / static_cast<double>(group));
    }
    return means;
}

TEST(MonoDecimatorTest, EachSampleIsTheMeanOfItsFramesInWhateverBlocksTheyCome) {
    struct Case {
        std::int32_t channels;
        std::int32_t rate;
        std::int32_t factor;
        bool wild;
    };
    for (const Case c : {Case{2, 44100, 4, false}, Case{2, 44100, 4, true}, Case{1, 44100, 4, true},
                         Case{2, 48000, 4, true}, Case{3, 96000, 8, true}, Case{2, 22050, 2, true},
                         Case{1, 8000, 1, true}}) {
        const std::vector<float> samples =
            Samples(static_cast<std::size_t>(c.channels) * 5003, 7, c.wild);
        const std::vector<double> want = ByDefinition(samples, c.channels, c.factor, SIZE_MAX);
        // Whole, and in blocks of frames whose sizes split groups anywhere (a trailing partial
        // frame in a block is not handed over: blocks hold whole frames).
        for (const std::size_t block : {std::size_t{5003}, std::size_t{1}, std::size_t{3},
                                        std::size_t{1000}, std::size_t{4095}}) {
            MonoDecimator mono(c.channels, c.rate);
            EXPECT_EQ(mono.Factor(), c.factor);
            EXPECT_DOUBLE_EQ(mono.Rate(), static_cast<double>(c.rate) / c.factor);
            const std::size_t step = block * static_cast<std::size_t>(c.channels);
            for (std::size_t at = 0; at < samples.size(); at += step) {
                mono.Add(std::span(samples).subspan(at, std::min(step, samples.size() - at)));
            }
            ASSERT_EQ(mono.Samples().size(), want.size()) << c.rate << " block " << block;
            for (std::size_t i = 0; i < want.size(); ++i) {
                // Float sums of at most 24 values within 16: a few roundings of 16.
                EXPECT_NEAR(mono.Samples()[i], want[i], 1e-5) << c.rate << " block " << block;
            }
        }
    }
}

// At most `maxOutput` samples, however the sound comes; the rest is ignored.
TEST(MonoDecimatorTest, KeepsNoMoreThanAskedFor) {
    const std::vector<float> samples = Samples(2 * 4000, 3, false);
    const std::vector<double> want = ByDefinition(samples, 2, 4, 777);
    for (const std::size_t block : {std::size_t{4000}, std::size_t{333}}) {
        MonoDecimator mono(2, 44100, 777);
        for (std::size_t at = 0; at < samples.size(); at += 2 * block) {
            mono.Add(std::span(samples).subspan(at, std::min(2 * block, samples.size() - at)));
        }
        EXPECT_TRUE(mono.Full());
        ASSERT_EQ(mono.Samples().size(), 777u);
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(mono.Samples()[i], want[i], 1e-5);
        }
    }
}

} // namespace
} // namespace tq::tempo
