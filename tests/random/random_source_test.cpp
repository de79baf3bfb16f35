#include "random/random_source.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

TEST(RandomSource, SameSeedGivesSameSequence) {
    RandomSource a(42);
    RandomSource b(42);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(a.uniformInt(0, 1000000), b.uniformInt(0, 1000000));
        EXPECT_EQ(a.gaussian(0, 1), b.gaussian(0, 1));
    }
}

TEST(RandomSource, UnseededSourcesDiffer) {
    RandomSource a;
    RandomSource b;
    std::vector<int> first, second;
    for (int i = 0; i < 8; ++i) {
        first.push_back(a.uniformInt(0, 1 << 30));
        second.push_back(b.uniformInt(0, 1 << 30));
    }
    EXPECT_NE(first, second);
}

TEST(RandomSource, UniformIntCoversInclusiveRangeOnly) {
    RandomSource random(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        seen.insert(random.uniformInt(3, 9));
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7, 8, 9}));
}

TEST(RandomSource, ChanceSaturatesOutsideUnitInterval) {
    RandomSource random(1);
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(random.chance(0.0));
        EXPECT_FALSE(random.chance(-1.0));
        EXPECT_TRUE(random.chance(1.0));
        EXPECT_TRUE(random.chance(2.0));
    }
}
