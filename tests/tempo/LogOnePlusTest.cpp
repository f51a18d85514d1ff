// The onset envelope's fast ln(1 + x) against the C library's log1p, over the magnitudes a
// spectrum of clamped samples can reach and beyond, where a wrong constant in the split
// 1 + x = 2^e x m or in the series would show at once.
#include "tempo/OnsetEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tq::tempo {
namespace {

TEST(LogOnePlusTest, MatchesLog1pWithinAFewRoundings) {
    // Every power of two's neighbourhood from 2^-20 to 2^40 (each step of the split's exponent),
    // eight points an octave, and the edges of m's range sqrt(1/2) and sqrt(2).
    for (double x = std::ldexp(1.0, -20); x < std::ldexp(1.0, 40); x *= std::pow(2.0, 0.125)) {
        for (const double at : {x, std::sqrt(0.5) * x, std::sqrt(2.0) * x}) {
            const auto value = static_cast<float>(at);
            const double want = std::log1p(static_cast<double>(value));
            // A few float roundings of the result, or of 1 + x for tiny x.
            const double tolerance = 4 * (std::abs(want) * 0x1p-23 + 0x1p-24);
            EXPECT_NEAR(LogOnePlus(value), want, tolerance) << "x = " << value;
        }
    }
}

TEST(LogOnePlusTest, ZeroAndOneAreExact) {
    EXPECT_EQ(LogOnePlus(0.0f), 0.0f);
    EXPECT_NEAR(LogOnePlus(1.0f), std::log(2.0), 0x1p-23);
}

} // namespace
} // namespace tq::tempo
