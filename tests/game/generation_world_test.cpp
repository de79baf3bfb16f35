#include "game/generation_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

#include "support/genome_list.h"
#include "support/known_genomes.h"

namespace game {

namespace {

// Plays the world to its end; returns the frame in which each genome's ball
// left, by index into `genomes`.
std::vector<long> playToEnd(GenerationWorld& world, const std::vector<neat::Genome>& genomes) {
    std::vector<long> leftIn(genomes.size(), 0);
    while (world.ballsLeft() > 0) {
        world.step();
        for (std::size_t i = 0; i < genomes.size(); ++i) {
            bool inPlay = false;
            for (const neat::Genome* genome : world.genomes()) {
                inPlay = inPlay || genome == &genomes[i];
            }
            if (!inPlay && leftIn[i] == 0) {
                leftIn[i] = world.frameCount();
            }
        }
    }
    return leftIn;
}

struct LimitCase {
    const char* name;
    double bias;
    double lastRow;  // where the 38th move leaves the ball
};

std::ostream& operator<<(std::ostream& out, const LimitCase& c) {
    return out << c.name;
}

class BallAtItsLimit : public ::testing::TestWithParam<LimitCase> {};

// Falling and rising balls are the fastest to leave: both reach their limit
// with the 38th move, are still credited in frame 39 and leave in it.
TEST_P(BallAtItsLimit, LeavesInFrame39WithThirtyNineCredits) {
    const LimitCase c = GetParam();
    std::vector<neat::Genome> genomes = {constantGenome(1, c.bias)};
    const neat::Config config = gameConfig();
    RandomSource random(3);
    GenerationWorld world(listOf(genomes), config, random);

    for (int frame = 1; frame <= 38; ++frame) {
        world.step();
        ASSERT_EQ(world.ballsLeft(), 1u) << "left early, in frame " << frame;
    }
    EXPECT_EQ(world.balls().front().ypos, c.lastRow);
    world.step();
    EXPECT_EQ(world.ballsLeft(), 0u);
    EXPECT_EQ(genomes[0].fitness.value(), creditFor(39));
}

INSTANTIATE_TEST_SUITE_P(NeverAndAlwaysJumping, BallAtItsLimit,
                         ::testing::Values(LimitCase{"never_jumps", 0.0, 470.0},
                                           LimitCase{"always_jumps", 1.0, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OutputCase {
    const char* name;
    double bias;
    neat::Activation activation;
    bool jumps;
};

std::ostream& operator<<(std::ostream& out, const OutputCase& c) {
    return out << c.name;
}

class JumpThreshold : public ::testing::TestWithParam<OutputCase> {};

// Only an output strictly above 0.5 makes the ball jump: the first move is
// then 6.7 px up rather than 0.3 px down.
TEST_P(JumpThreshold, IsStrictlyAboveOneHalf) {
    const OutputCase c = GetParam();
    std::vector<neat::Genome> genomes = {constantGenome(1, c.bias, c.activation)};
    const neat::Config config = gameConfig();
    RandomSource random(3);
    GenerationWorld world(listOf(genomes), config, random);

    world.step();
    const double start = playfield::Ball().ypos;
    EXPECT_EQ(world.balls().front().ypos, c.jumps ? start - 7.0 + 0.3 : start + 0.3);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, JumpThreshold,
    ::testing::Values(
        OutputCase{"identity_exactly_half", 0.5, neat::Activation::Identity, false},
        OutputCase{"sigmoid_of_zero", 0.0, neat::Activation::Sigmoid, false},
        OutputCase{"just_above_half", std::nextafter(0.5, 1.0), neat::Activation::Identity, true},
        OutputCase{"just_below_half", std::nextafter(0.5, 0.0), neat::Activation::Identity, false},
        OutputCase{"negative", -3.0, neat::Activation::Identity, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Four balls leave together in frame 39; the two that stay must go on with
// their own networks and genomes, so each ends exactly as it does alone on
// the same course.
TEST(GenerationWorldRemoval, BallsLeavingTogetherKeepTheOthersAligned) {
    const neat::Config config = gameConfig();
    const std::uint64_t course = 2;
    const auto alone = [&](const neat::Genome& genome) {
        std::vector<neat::Genome> single = {genome};
        RandomSource random(course);
        GenerationWorld world(listOf(single), config, random);
        return std::make_pair(playToEnd(world, single)[0], single[0].fitness.value());
    };
    const auto [below200Leaves, below200Fitness] = alone(jumpsBelowRow(2, 200.0));
    const auto [below150Leaves, below150Fitness] = alone(jumpsBelowRow(5, 150.0));
    ASSERT_GT(below200Leaves, 39);
    ASSERT_GT(below150Leaves, 39);
    ASSERT_NE(below200Leaves, below150Leaves) << "the two steering balls must be told apart";

    std::vector<neat::Genome> genomes = {neverJumps(1), jumpsBelowRow(2, 200.0), alwaysJumps(3),
                                         neverJumps(4), jumpsBelowRow(5, 150.0), alwaysJumps(6)};
    RandomSource random(course);
    GenerationWorld world(listOf(genomes), config, random);
    for (int frame = 1; frame <= 39; ++frame) {
        world.step();
    }
    ASSERT_EQ(world.genomes(), (std::vector<neat::Genome*>{&genomes[1], &genomes[4]}));

    const std::vector<long> leftIn = playToEnd(world, genomes);
    EXPECT_EQ(leftIn[1], below200Leaves);
    EXPECT_EQ(leftIn[4], below150Leaves);
    EXPECT_EQ(genomes[1].fitness.value(), below200Fitness);
    EXPECT_EQ(genomes[4].fitness.value(), below150Fitness);
    for (const int jumperOrNot : {0, 2, 3, 5}) {
        EXPECT_EQ(genomes[jumperOrNot].fitness.value(), creditFor(39)) << "genome " << jumperOrNot;
    }
}

// The score shown is the frames already survived: the whole number 0 in the
// first frame, then one hundredth more per frame up to 0.38 in the 39th,
// which is the last.
TEST(GenerationWorldDisplayFitness, CountsTheFramesBeforeThisOne) {
    std::vector<neat::Genome> genomes = {neverJumps(1), neverJumps(2), neverJumps(3)};
    const neat::Config config = gameConfig();
    RandomSource random(3);
    GenerationWorld world(listOf(genomes), config, random);

    std::vector<double> shown;
    while (world.ballsLeft() > 0) {
        shown.push_back(world.step());
        if (shown.size() == 1) {
            EXPECT_EQ(world.obstacles().front().xpos, 998);
            EXPECT_EQ(world.balls().front().ypos, playfield::Ball().ypos + 0.3);
        }
    }
    ASSERT_EQ(shown.size(), 39u);
    for (std::size_t frame = 1; frame <= shown.size(); ++frame) {
        EXPECT_EQ(shown[frame - 1], static_cast<double>(frame - 1) / 100.0) << "frame " << frame;
    }
}

// The course alone, without balls: spawning at 700, dropping at the left
// edge, and the closest obstacle as the balls' column (390 .. 410) sees it.
TEST(GenerationWorldCourse, KeepsObstacles300ApartAndPicksTheClosest) {
    const neat::GenomeList none;
    const neat::Config config = gameConfig();
    RandomSource random(9);
    GenerationWorld world(none, config, random);
    EXPECT_EQ(world.closestObstacle(), nullptr);

    for (int frame = 1; frame <= 1200; ++frame) {
        world.step();
        const std::vector<playfield::Obstacle>& obstacles = world.obstacles();
        const std::size_t expectedCount = frame <= 150 ? 1u : frame <= 300 ? 2u : 3u;
        if (frame <= 450) {
            ASSERT_EQ(obstacles.size(), expectedCount) << "frame " << frame;
        } else {
            ASSERT_TRUE(obstacles.size() == 3 || obstacles.size() == 4) << "frame " << frame;
        }
        for (std::size_t i = 1; i < obstacles.size(); ++i) {
            ASSERT_EQ(obstacles[i].xpos - obstacles[i - 1].xpos, 300) << "frame " << frame;
        }
        // Oldest first: the closest is the first whose right edge is right of 390.
        const playfield::Obstacle* expected = nullptr;
        for (const playfield::Obstacle& obstacle : obstacles) {
            if (expected == nullptr && obstacle.xpos + obstacle.width > 390) {
                expected = &obstacle;
            }
        }
        ASSERT_EQ(world.closestObstacle(), expected) << "frame " << frame;

        const int firstXpos = 1000 - 2 * frame;  // the set-up obstacle, while it lasts
        switch (frame) {
            case 151:
                EXPECT_EQ(obstacles[0].xpos, 698);
                EXPECT_EQ(obstacles[1].xpos, 998);
                break;
            case 317:
                EXPECT_EQ(world.closestObstacle()->xpos, 366);
                EXPECT_EQ(world.closestObstacle(), &obstacles[0]);
                break;
            case 318:
                EXPECT_EQ(world.closestObstacle()->xpos, 664);
                EXPECT_EQ(world.closestObstacle(), &obstacles[1]);
                break;
            case 512:
                EXPECT_EQ(obstacles[0].xpos, firstXpos);
                break;
            case 513:
                EXPECT_EQ(obstacles[0].xpos, firstXpos + 300) << "the first is gone";
                break;
            default:
                break;
        }
    }
}

// With no genome there is no first ball to read the column from; the world
// is over before its first frame.
TEST(GenerationWorldEmpty, HasNoBallAndOneObstacle) {
    const neat::GenomeList none;
    const neat::Config config = gameConfig();
    RandomSource random(9);
    GenerationWorld world(none, config, random);
    EXPECT_EQ(world.ballsLeft(), 0u);
    EXPECT_EQ(world.obstacles().size(), 1u);
    EXPECT_EQ(world.step(), 0.0);
}

// The fitness a genome brings from an earlier generation does not count.
TEST(GenerationWorldSetUp, StartsEveryFitnessAtZeroInPairOrder) {
    std::vector<neat::Genome> genomes = {neverJumps(8), alwaysJumps(3), neverJumps(5)};
    for (neat::Genome& genome : genomes) {
        genome.fitness = 12.5;
    }
    const neat::Config config = gameConfig();
    RandomSource random(3);
    const GenerationWorld world(listOf(genomes), config, random);
    for (const neat::Genome& genome : genomes) {
        EXPECT_EQ(genome.fitness, 0.0);
    }
    EXPECT_EQ(world.genomes(), (std::vector<neat::Genome*>{&genomes[0], &genomes[1], &genomes[2]}));
    EXPECT_EQ(world.balls().size(), 3u);
}

// A world built in the lists of a finished one, which held more balls and
// obstacles than it needs, plays exactly as a world built in fresh lists:
// nothing of the earlier generation's balls, networks or obstacles is left
// over, and each network answers for its own genome.
TEST(GenerationWorldStorage, ReusedListsPlayAsFreshOnes) {
    const neat::Config config = gameConfig();
    std::vector<neat::Genome> earlier = {jumpsBelowRow(1, 200.0), alwaysJumps(2),
                                         jumpsBelowRow(3, 150.0), neverJumps(4),
                                         jumpsBelowRow(5, 250.0)};
    RandomSource earlierRandom(4);
    GenerationWorld finished(listOf(earlier), config, earlierRandom);
    for (int frame = 1; frame <= 60; ++frame) {
        finished.step();
    }
    ASSERT_GT(finished.ballsLeft(), 0u) << "the lists must still hold balls and networks";
    ASSERT_GT(finished.obstacles().size(), 0u);

    const auto play = [](std::vector<neat::Genome>& genomes, GenerationWorld& world) {
        std::vector<std::pair<long, double>> results;
        const std::vector<long> leftIn = playToEnd(world, genomes);
        for (std::size_t i = 0; i < genomes.size(); ++i) {
            results.emplace_back(leftIn[i], genomes[i].fitness.value());
        }
        return std::make_pair(results, world.frameCount());
    };
    std::vector<neat::Genome> fresh = {jumpsBelowRow(7, 150.0), neverJumps(8),
                                       jumpsBelowRow(9, 200.0)};
    std::vector<neat::Genome> reused = fresh;
    RandomSource freshRandom(2);
    GenerationWorld freshWorld(listOf(fresh), config, freshRandom);
    RandomSource reusedRandom(2);
    GenerationWorld reusedWorld(listOf(reused), config, reusedRandom, finished.releaseStorage());
    ASSERT_EQ(reusedWorld.balls().size(), 3u);
    ASSERT_EQ(reusedWorld.obstacles().size(), 1u);
    EXPECT_EQ(reusedWorld.obstacles().front().height, freshWorld.obstacles().front().height);

    const auto freshResults = play(fresh, freshWorld);
    EXPECT_EQ(play(reused, reusedWorld), freshResults);
    EXPECT_GT(freshResults.first[0].first, 39) << "a steering ball must outlast the others";
    EXPECT_NE(freshResults.first[0].first, freshResults.first[2].first);
}

}  // namespace

}  // namespace game
