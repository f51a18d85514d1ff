// How sharply an envelope folds at a period. By its definition: the envelope laid out in rows of
// the period, in floor(period) columns each period / floor(period) wide, the column with the
// highest mean; so a train of equal hits every P values, over a floor of 0, folds at P to the
// hits' height, and at a period unrelated to P to little more than the mean. The search over a
// range finds the hits' period to within its fine step.
#include "tempo/Periodicity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tq::tempo {
namespace {

// Hits of height 1 at round(k x every) (0 elsewhere), `length` values.
std::vector<float> Hits(std::size_t length, double every) {
    std::vector<float> envelope(length, 0.0f);
    for (double at = 0; at < static_cast<double>(length); at += every) {
        envelope[static_cast<std::size_t>(std::lround(at)) % length] = 1.0f;
    }
    return envelope;
}

TEST(FoldTest, HitsFoldToTheirHeightAtTheirPeriodOnly) {
    const std::vector<float> hits = Hits(2000, 40);
    EXPECT_DOUBLE_EQ(Fold(hits, 40), 1.0);
    // At 37 the 50 hits spread over the row; no column holds more than a few of its 54 values.
    EXPECT_LT(Fold(hits, 37), 0.2);
    EXPECT_EQ(Fold(hits, 0.5), 0.0);
    EXPECT_EQ(Fold({}, 40), 0.0);
}

TEST(FoldTest, TheSearchFindsThePeriodOfTheHits) {
    // Hits every 37.25 values, each at the nearest whole value: the fine steps are
    // 0.5 x middle / 2000, about 0.009. Rounded to whole values the hits land up to half a value
    // off, and some fall in a column beside the best: most of them, not all, fold together. At an
    // unrelated period the 54 hits spread over some 37 columns.
    const std::vector<float> hits = Hits(2000, 37.25);
    const PeriodSearch search = SearchPeriod(hits, 35, 40);
    EXPECT_NEAR(search.best, 37.25, 0.05);
    EXPECT_GT(search.bestFold, 0.6);
    EXPECT_LT(search.medianFold, 0.25);
}

} // namespace
} // namespace tq::tempo
