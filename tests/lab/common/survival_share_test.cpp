#include "lab/common/survival_share.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lab {

namespace {

// Clopper and Pearson's bounds worked out by hand. With no course lost out
// of n the two-sided 95 % interval is [0.025^(1/n), 1], and with every one
// lost [0, 1 - 0.025^(1/n)]; the one-sided 95 % lower bound with no loss is
// 0.05^(1/n). 5 of 10 and 1 of 10 are the textbook cases: [0.18709,
// 0.81291] and [0.00253, 0.44502].
struct IntervalCase {
    const char* name;
    int survived;
    int courses;
    double low;
    double high;
};

class ExactInterval : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(ExactInterval, MatchesTheHandWorkedBounds) {
    const IntervalCase c = GetParam();
    const ShareInterval interval = shareInterval({c.survived, c.courses}, 0.95);
    EXPECT_NEAR(interval.low, c.low, 5e-6);
    EXPECT_NEAR(interval.high, c.high, 5e-6);
}

INSTANTIATE_TEST_SUITE_P(
    ClopperPearson, ExactInterval,
    ::testing::Values(IntervalCase{"all_of_ten", 10, 10, std::pow(0.025, 0.1), 1.0},
                      IntervalCase{"none_of_ten", 0, 10, 0.0, 1.0 - std::pow(0.025, 0.1)},
                      IntervalCase{"all_of_a_thousand", 1000, 1000, std::pow(0.025, 0.001), 1.0},
                      IntervalCase{"half_of_ten", 5, 10, 0.187086, 0.812914},
                      IntervalCase{"one_of_ten", 1, 10, 0.002529, 0.445016},
                      IntervalCase{"no_course", 0, 0, 0.0, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SurvivalShare, OneSidedBoundsAreTheTwoSidedIntervalsOfTwiceTheError) {
    EXPECT_NEAR(lowerShareBound({299, 299}, 0.95), std::pow(0.05, 1.0 / 299.0), 1e-9);
    EXPECT_GE(lowerShareBound({299, 299}, 0.95), 0.99);
    EXPECT_LT(lowerShareBound({298, 298}, 0.95), 0.99);
    const ShareInterval ninety = shareInterval({990, 1000}, 0.90);
    EXPECT_NEAR(lowerShareBound({990, 1000}, 0.95), ninety.low, 1e-12);
    EXPECT_NEAR(upperShareBound({990, 1000}, 0.95), ninety.high, 1e-12);
    EXPECT_DOUBLE_EQ(SurvivalShare({996, 1000}).share(), 0.996);
}

}  // namespace

}  // namespace lab
