/*
 * Checks summariseSample against quartiles worked out by hand, with the input in no order, and an
 * empty sample's count of zero.
 */
#include "lab/compare/sample_summary.h"

#include <gtest/gtest.h>

namespace lab {

namespace {

TEST(SampleSummary, InterpolatesQuartilesBetweenOrderStatistics) {
    struct Case {
        std::vector<double> values;
        double lowest, q1, median, q3;
    };
    // Quartile q of n sorted values lies at position q * (n - 1). For 80, 99, 100, 100 the lower
    // is at 0.75: 80 + 0.75 * 19 = 94.25.
    const Case cases[] = {
        {{7.0}, 7.0, 7.0, 7.0, 7.0},
        {{2.0, 1.0}, 1.0, 1.25, 1.5, 1.75},
        {{4.0, 1.0, 3.0, 2.0, 5.0}, 1.0, 2.0, 3.0, 4.0},
        {{100.0, 99.0, 100.0, 80.0}, 80.0, 94.25, 99.5, 100.0},
    };
    for (const Case& c : cases) {
        const SampleSummary s = summariseSample(c.values);
        EXPECT_DOUBLE_EQ(s.lowest, c.lowest);
        EXPECT_DOUBLE_EQ(s.lowerQuartile, c.q1);
        EXPECT_DOUBLE_EQ(s.median, c.median);
        EXPECT_DOUBLE_EQ(s.upperQuartile, c.q3);
        EXPECT_EQ(s.count, static_cast<int>(c.values.size()));
    }
    EXPECT_EQ(summariseSample({}).count, 0);
}

}  // namespace

}  // namespace lab
