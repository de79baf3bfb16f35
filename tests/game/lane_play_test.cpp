#include "game/lane_play.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "support/known_genomes.h"
#include "neat/genome/innovation_tracker.h"
#include "game/play_alone.h"

// Plays in lanes held against playAlone, the world's own play: the same
// frames and the same fitness, to the bit, for every play.
namespace {

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Genomes of the shipped configuration as its first generations hold them:
// 4-8-1 networks of wide random weights, of which a few pass pipes.
std::vector<neat::Genome> shippedGenomes(const neat::Config& config, int count,
                                         RandomSource& random) {
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config.genome);
    std::vector<neat::Genome> genomes;
    for (int key = 0; key < count; ++key) {
        genomes.push_back(neat::Genome::createNew(key, config.genome, tracker, random));
    }
    return genomes;
}

// Networks of one connection and an identity output that hold the ball
// near a row: they meet many pipes, and their node takes the lane-by-lane
// path of a batch.
std::vector<neat::Genome> rowHolders(int count) {
    std::vector<neat::Genome> genomes;
    for (int key = 0; key < count; ++key) {
        genomes.push_back(jumpsBelowRow(key, 150.0 + 200.0 * key / count));
    }
    return genomes;
}

struct LaneCase {
    const char* name;
    neat::BatchPath path;
    long maxFrames;
    int courses;
};

std::ostream& operator<<(std::ostream& out, const LaneCase& c) {
    return out << c.name;
}

class LanesAgainstAlone : public ::testing::TestWithParam<LaneCase> {};

TEST_P(LanesAgainstAlone, EveryPlayGetsPlayAlonesFramesAndFitness) {
    const LaneCase c = GetParam();
    if (!lanePlaySupported() || !neat::batchPathSupported(c.path)) {
        GTEST_SKIP() << "this processor cannot play in these lanes";
    }
    const neat::Config config = neat::Config::load(ZINDLE_SHIPPED_CONFIG);
    RandomSource random(11);
    std::vector<Course> courses;
    for (int i = 0; i < c.courses; ++i) {
        courses.push_back(drawCourse(random, c.maxFrames));
    }
    int longPlays = 0;
    int capped = 0;
    for (std::vector<neat::Genome> genomes :
         {shippedGenomes(config, 150, random), rowHolders(37)}) {
        std::vector<neat::NetworkPlan> plans(genomes.size());
        std::vector<long> frames(genomes.size() * courses.size(), -1);
        std::vector<LanePlay> plays;
        for (std::size_t i = 0; i < genomes.size(); ++i) {
            neat::planNetwork(genomes[i], config.genome, plans[i]);
            ASSERT_TRUE(playableInLanes(plans[i]));
            ASSERT_TRUE(neat::sameShape(plans[0], plans[i]));
            for (std::size_t k = 0; k < courses.size(); ++k) {
                plays.push_back(LanePlay{&plans[i], &courses[k], &frames[i * courses.size() + k]});
            }
        }
        PlayQueue queue(plays.size());
        playInLanes(plays, queue, c.maxFrames, c.path);
        const std::vector<double> fitness = fitnessOfFrames(frames);
        for (std::size_t i = 0; i < genomes.size(); ++i) {
            for (std::size_t k = 0; k < courses.size(); ++k) {
                const CoursePlay alone = playAlone(genomes[i], config, courses[k], c.maxFrames);
                const std::size_t at = i * courses.size() + k;
                ASSERT_EQ(frames[at], alone.frames) << "genome " << i << " course " << k;
                ASSERT_TRUE(sameBits(fitness[at], alone.fitness))
                    << "genome " << i << " course " << k << ": " << fitness[at] << " against "
                    << alone.fitness;
                longPlays += alone.frames > 300 ? 1 : 0;
                capped += alone.frames == c.maxFrames ? 1 : 0;
            }
        }
    }
    // Long caps: plays that passed pipes were compared; short caps (before
    // the first pipe arrives): plays that reached the cap were.
    if (c.maxFrames > 300) {
        EXPECT_GT(longPlays, 10);
    } else {
        EXPECT_GT(capped, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LanesAgainstAlone,
    ::testing::Values(LaneCase{"avx512_long", neat::BatchPath::Avx512, 6000, 3},
                      LaneCase{"avx2_long", neat::BatchPath::Avx2, 6000, 3},
                      LaneCase{"avx2_capped", neat::BatchPath::Avx2, 250, 2},
                      LaneCase{"portable_network_long", neat::BatchPath::Portable, 3000, 2},
                      LaneCase{"portable_network_capped", neat::BatchPath::Portable, 250, 2},
                      LaneCase{"fastest_one_course", neat::BatchPath::Fastest, 2500, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FitnessOfFrames, IsTheWorldsRunningSumForEveryCount) {
    const std::vector<long> frames = {39, 0, 1, 20000, 39, 151, 7};
    const std::vector<double> fitness = fitnessOfFrames(frames);
    ASSERT_EQ(fitness.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(sameBits(fitness[i], creditFor(static_cast<int>(frames[i]))))
            << frames[i] << " frames";
    }
}

}  // namespace
