#include "lab/compare/rank_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lab {

namespace {

// Exact two-sided p-values counted by hand from all divisions of the pooled
// ranks (or, for the larger cases, as R's wilcox.test(exact = TRUE) gives
// them without ties).
TEST(RankTest, ExactPValuesOfSmallSamples) {
    struct Case {
        std::vector<double> first, second;
        double u, p;
    };
    const Case cases[] = {
        // Fully apart, 3 and 3: 2 of the 20 divisions are as extreme.
        {{4, 5, 6}, {1, 2, 3}, 9.0, 0.1},
        {{1, 2, 3}, {4, 5, 6}, 0.0, 0.1},
        // Interleaved exactly: nothing to see.
        {{1, 4}, {2, 3}, 2.0, 1.0},
        // Fully apart, 5 and 5: 2 of 252.
        {{6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}, 25.0, 2.0 / 252.0},
        // Ties at 100 %: mid-rank 3.5 four times and 1. Every one of the 10
        // divisions is at least as far from the expected rank sum (6) as the
        // one seen (7).
        {{100, 100}, {100, 100, 90}, 4.0, 1.0},
        {{100, 100, 100}, {90, 80, 70}, 9.0, 0.1},
    };
    for (const Case& c : cases) {
        const RankTestResult result = mannWhitney(c.first, c.second);
        EXPECT_TRUE(result.exact);
        EXPECT_DOUBLE_EQ(result.u, c.u);
        EXPECT_NEAR(result.p, c.p, 1e-12);
    }
}

TEST(RankTest, NothingToTestGivesOne) {
    EXPECT_EQ(mannWhitney({}, {1.0}).p, 1.0);
    EXPECT_EQ(mannWhitney({100, 100}, {100, 100}).p, 1.0);
}

TEST(RankTest, LargeSamplesUseTheNormalApproximation) {
    std::vector<double> first, second;
    for (int i = 0; i < 40; ++i) {
        first.push_back(i + 20);
        second.push_back(i);
    }
    const RankTestResult result = mannWhitney(first, second);
    EXPECT_FALSE(result.exact);
    // The first is larger in every pair but the 20 tied ones (20-39 in both)
    // and the 190 in which the second's copy of 20-39 is the larger.
    EXPECT_DOUBLE_EQ(result.u, 1400.0);
    // Variance 40 * 40 / 12 * (81 - 20 * (2^3 - 2) / (80 * 79)), continuity
    // correction 0.5.
    const double variance = 40.0 * 40.0 / 12.0 * (81.0 - 120.0 / (80.0 * 79.0));
    EXPECT_NEAR(result.p, std::erfc((600.0 - 0.5) / std::sqrt(variance) / std::sqrt(2.0)), 1e-15);
    EXPECT_LT(result.p, 1e-7);
}

}  // namespace

}  // namespace lab
