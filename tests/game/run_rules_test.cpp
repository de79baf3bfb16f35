/*
 * Pins how a run's seed becomes the seed of each course stream, an XOR with one constant per
 * stream, by writing the constants out here, so that a change to one of them fails a test instead
 * of moving both sides of the comparison.
 */
#include "game/run_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace game {

namespace {

// The rules stored runs were made by: changing one changes what every saved
// run, checkpoint and score means.
TEST(RunRules, DrawsARunsCoursesFromTheSeedByTheOneRule) {
    // Seed 0 shows the constant bare, since 0 ^ c is c.
    EXPECT_EQ(game::trainingCourseSeed(0), 0x9e3779b97f4a7c15ull);
    EXPECT_EQ(game::trainingCourseSeed(42), 42ull ^ 0x9e3779b97f4a7c15ull);
}

struct StreamCase {
    game::CourseStream stream;
    std::uint64_t mix;
};

TEST(RunRules, EveryStreamHasItsOwnSeedAndTheScoreOneIsTheSeedItself) {
    const StreamCase cases[] = {{game::CourseStream::Training, 0x9e3779b97f4a7c15ull},
                                {game::CourseStream::Validation, 0x6a09e667f3bcc909ull},
                                {game::CourseStream::Test, 0xbb67ae8584caa73bull},
                                {game::CourseStream::Score, 0}};
    // XOR with one seed keeps different constants different, so four distinct mixes must give four
    // distinct stream seeds; 0 and all ones are the extremes of the seed's range.
    for (const std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{7}, ~std::uint64_t{0}}) {
        std::set<std::uint64_t> seeds;
        for (const StreamCase& c : cases) {
            const std::uint64_t streamSeed = game::courseStreamSeed(c.stream, seed);
            EXPECT_EQ(streamSeed, seed ^ c.mix) << "seed " << seed;
            seeds.insert(streamSeed);
        }
        // No course plays two parts of one run.
        EXPECT_EQ(seeds.size(), 4u) << "seed " << seed;
    }
    EXPECT_EQ(game::validationCourseSeed(5),
              game::courseStreamSeed(game::CourseStream::Validation, 5));
    EXPECT_EQ(game::testCourseSeed(5), game::courseStreamSeed(game::CourseStream::Test, 5));
    EXPECT_EQ(game::scoreCourseSeed(5), 5u);
}

}  // namespace

}  // namespace game
