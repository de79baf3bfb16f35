#include "random/random_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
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

namespace {

// An engine of the same range as the source's that gives one chosen draw.
struct FixedDraw {
    using result_type = std::uint64_t;
    std::uint64_t draw;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return std::numeric_limits<std::uint64_t>::max(); }
    result_type operator()() { return draw; }
};

double standardUnitInterval(std::uint64_t draw) {
    FixedDraw engine{draw};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

}  // namespace

// Seeded runs must repeat across builds: the source's own scaling has to
// give the standard distribution's value for every draw, including those
// that round to 1 and the smallest ones.
TEST(RandomSource, UniformRealIsTheStandardDistributionsValue) {
    const std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    for (const std::uint64_t draw :
         {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2047}, std::uint64_t{1} << 63,
          top - 1024, top - 1023, top - 2048, top - 1, top}) {
        SCOPED_TRACE(draw);
        const double value = RandomSource::unitInterval(draw);
        EXPECT_EQ(value, standardUnitInterval(draw));
        EXPECT_GE(value, 0.0);
        EXPECT_LT(value, 1.0);
    }
    RandomSource ours(99);
    std::mt19937_64 reference(99);
    for (int i = 0; i < 100000; ++i) {
        ASSERT_EQ(ours.uniformReal(), std::uniform_real_distribution<double>(0.0, 1.0)(reference))
            << "draw " << i;
    }
}

namespace {

// A source given another's state text draws what that one draws from then
// on; the text is the engine's own, so checkpoints written before keep
// reading.
TEST(RandomSourceState, TextCarriesTheWholeStateAcrossSources) {
    RandomSource original(11);
    for (int i = 0; i < 1000; ++i) {
        original.uniformReal();
    }
    std::ostringstream engineText;
    engineText << original.engine();
    EXPECT_EQ(original.stateText(), engineText.str());

    RandomSource copy(99);
    ASSERT_TRUE(copy.setStateText(original.stateText()));
    EXPECT_EQ(copy.stateText(), original.stateText());
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(copy.engine()(), original.engine()());
    }
}

TEST(RandomSourceState, AnythingButAStateTextIsRefusedAndChangesNothing) {
    const std::string good = RandomSource(3).stateText();
    const std::size_t lastSpace = good.rfind(' ');
    const std::string words = good.substr(0, lastSpace);  // without the position
    const std::string cases[] = {
        "",
        "1 2 3",
        words,                            // one word short
        good + " 0",                      // one word too many
        words + " 313",                   // a position past the state
        words + " -1",                    // a sign
        "-" + good,                       // a sign on the first word
        words + " 18446744073709551616",  // past 64 bits
        words + " 1x",                    // not a number
        good.substr(0, good.find(' ')) + "\t" + good.substr(good.find(' ') + 1),  // a tab
    };
    for (const std::string& text : cases) {
        RandomSource source(5);
        const std::string before = source.stateText();
        EXPECT_FALSE(source.setStateText(text)) << text.substr(0, 40);
        EXPECT_EQ(source.stateText(), before);
    }
}

}  // namespace
