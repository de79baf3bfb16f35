// Scoring a generation in lanes must give every genome the fitness it gets
// playing alone, whatever the mix of network shapes and the threads.

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/course.h"
#include "game/course_play.h"
#include "game/game_config.h"
#include "game/play_alone.h"
#include "neat/evolution/population.h"
#include "neat/genome/innovation_tracker.h"
#include "support/genome_list.h"
#include "support/known_genomes.h"

namespace game {

namespace {

constexpr long CAP = 3000;

// The shipped configuration with structure that grows: the shapes of a
// generation spread out, while many genomes still share the first one.
neat::Config growingConfig() {
    neat::Config config = loadGameConfig(ZINDLE_CONFIG).config;
    config.genome.nodeAddProbability = 0.2;
    config.genome.connectionAddProbability = 0.3;
    config.genome.connectionDeleteProbability = 0.1;
    config.genome.enabledMutateRate = 0.05;
    return config;
}

std::vector<neat::Genome> mixedShapes(const neat::Config& config, RandomSource& random) {
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config.genome);
    std::vector<neat::Genome> genomes;
    for (int key = 0; key < 300; ++key) {
        neat::Genome genome = neat::Genome::createNew(key, config.genome, tracker, random);
        // Two in three keep the first shape; the others grow a little.
        if (key % 3 == 2) {
            for (int round = 0; round < 1 + key % 4; ++round) {
                genome.mutate(config.genome, tracker, random);
            }
        }
        genomes.push_back(genome);
    }
    return genomes;
}

TEST(LaneEvaluation, MixedShapesGetTheFitnessOfPlayingAloneOnAnyNumberOfThreads) {
    const neat::Config config = growingConfig();
    RandomSource random(21);
    const std::vector<neat::Genome> genomes = mixedShapes(config, random);
    for (const std::size_t courseCount : {std::size_t{1}, std::size_t{3}, std::size_t{5}}) {
        std::vector<Course> courses;
        for (std::size_t i = 0; i < courseCount; ++i) {
            courses.push_back(drawCourse(random, CAP));
        }
        std::vector<neat::Genome> alone = genomes;
        const long long aloneFrames =
            game::playGeneration(listOf(alone), config, courses, CAP, game::PlayPath::Alone);
        for (const std::size_t threads : {std::size_t{1}, std::size_t{2}}) {
            tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
            std::vector<neat::Genome> lanes = genomes;
            const long long laneFrames =
                game::playGeneration(listOf(lanes), config, courses, CAP, game::PlayPath::Fastest);
            EXPECT_EQ(laneFrames, aloneFrames);
            for (std::size_t i = 0; i < genomes.size(); ++i) {
                const double expected = alone[i].fitness.value();
                const double actual = lanes[i].fitness.value();
                ASSERT_EQ(std::memcmp(&expected, &actual, sizeof expected), 0)
                    << "genome " << i << " on " << courseCount << " courses, " << threads
                    << " threads: " << actual << " against " << expected;
            }
        }
        // Some genomes passed pipes, so the comparison covers more than falls.
        double best = 0.0;
        for (const neat::Genome& genome : alone) {
            best = std::max(best, genome.fitness.value());
        }
        EXPECT_GT(best, 3.0 * static_cast<double>(courseCount));
    }
}

TEST(LaneEvaluation, AGenomeWithoutKinPlaysEachOfItsCoursesAsItDoesAlone) {
    const neat::Config config = gameConfig();
    // Forty hovering balls of one shape, and one that hovers at its own row
    // through a hidden node no other genome has: too few plays to fill
    // lanes, and no kin to share them with.
    std::vector<neat::Genome> genomes;
    for (int key = 0; key < 40; ++key) {
        genomes.push_back(jumpsBelowRow(key, 200.0 + 5.0 * key));
    }
    neat::Genome lone = jumpsBelowRow(40, 310.0);
    neat::NodeGene hidden;
    hidden.key = 1;
    hidden.activation = neat::Activation::Identity;
    lone.nodes[1] = hidden;
    lone.connections[{-2, 1}] = neat::ConnectionGene{{-2, 1}, 1.0, true};
    lone.connections[{1, 0}] = neat::ConnectionGene{{1, 0}, 0.0, true};
    genomes.push_back(lone);

    RandomSource random(33);
    std::vector<Course> courses;
    for (int i = 0; i < 6; ++i) {
        courses.push_back(drawCourse(random, CAP));
    }
    std::vector<neat::Genome> inLanes = genomes;
    std::vector<long> frames;
    game::playGeneration(listOf(inLanes), config, courses, CAP, game::PlayPath::Fastest, &frames);
    const std::size_t loneIndex = genomes.size() - 1;
    neat::Genome player = lone;
    std::vector<long> loneFrames;
    for (std::size_t c = 0; c < courses.size(); ++c) {
        loneFrames.push_back(playAlone(player, config, courses[c], CAP).frames);
        EXPECT_EQ(frames[loneIndex * courses.size() + c], loneFrames.back()) << "course " << c;
    }
    // The courses tell apart: a play on the wrong course would be seen.
    EXPECT_NE(*std::min_element(loneFrames.begin(), loneFrames.end()),
              *std::max_element(loneFrames.begin(), loneFrames.end()));
}

TEST(LaneEvaluation, ACourseTooShortForTheCapFailsAsPlayingAloneDoes) {
    const neat::Config config = loadGameConfig(ZINDLE_CONFIG).config;
    RandomSource random(4);
    std::vector<neat::Genome> genomes = mixedShapes(config, random);
    // Enough obstacles for 200 frames, played to 20,000: a ball that passes
    // the second pipe runs out of course.
    const std::vector<Course> courses{drawCourse(random, 200)};
    bool sawLongPlay = false;
    try {
        game::playGeneration(listOf(genomes), config, courses, 20000);
    } catch (const std::out_of_range&) {
        sawLongPlay = true;
    }
    std::vector<neat::Genome> again = genomes;
    bool aloneThrew = false;
    try {
        game::playGeneration(listOf(again), config, courses, 20000, game::PlayPath::Alone);
    } catch (const std::out_of_range&) {
        aloneThrew = true;
    }
    EXPECT_EQ(sawLongPlay, aloneThrew);
}

TEST(LaneEvaluation, AChampionsScoreInLanesIsItsScoreCourseByCourseAlone) {
    const neat::Config config = loadGameConfig(ZINDLE_CONFIG).config;
    RandomSource random(8);
    const std::vector<neat::Genome> genomes = mixedShapes(config, random);
    long longest = 0;
    for (std::size_t g = 0; g < 40; ++g) {
        const neat::Genome& genome = genomes[g];
        RandomSource inLanes(100 + g);
        const std::vector<long> frames =
            game::playGenomeOnDrawnCourses(genome, config, inLanes, 37, CAP);
        RandomSource alone(100 + g);
        neat::Genome player = genome;
        ASSERT_EQ(frames.size(), 37u);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const Course course = drawCourse(alone, CAP);
            ASSERT_EQ(frames[i], playAlone(player, config, course, CAP).frames)
                << "genome " << g << " course " << i;
            longest = std::max(longest, frames[i]);
        }
        // Both drew the same courses, and no more.
        EXPECT_EQ(inLanes.uniformInt(0, 1 << 30), alone.uniformInt(0, 1 << 30));
    }
    EXPECT_GT(longest, 300);
}

TEST(LaneEvaluation, AValidatedGenomesPlaysOfABlockOfCoursesAreItsPlaysAlone) {
    const neat::Config config = loadGameConfig(ZINDLE_CONFIG).config;
    RandomSource random(12);
    const std::vector<neat::Genome> genomes = mixedShapes(config, random);
    std::vector<Course> courses;
    for (int i = 0; i < 40; ++i) {
        courses.push_back(drawCourse(random, CAP));
    }
    long longest = 0;
    // Too few courses to fill lanes, part of a batch, and two batches and more.
    for (const std::size_t count :
         {std::size_t{0}, std::size_t{3}, std::size_t{11}, std::size_t{40}}) {
        for (const std::size_t threads : {std::size_t{1}, std::size_t{2}}) {
            tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
            for (std::size_t g = 0; g < 30; ++g) {
                const std::vector<long> frames =
                    game::playGenomeOnCourses(genomes[g], config, courses.data(), count, CAP);
                ASSERT_EQ(frames.size(), count);
                neat::Genome player = genomes[g];
                for (std::size_t i = 0; i < count; ++i) {
                    ASSERT_EQ(frames[i], playAlone(player, config, courses[i], CAP).frames)
                        << "genome " << g << " course " << i << " of " << count << ", " << threads
                        << " threads";
                    longest = std::max(longest, frames[i]);
                }
            }
        }
    }
    EXPECT_GT(longest, 300);
}

// A genome whose ball falls straight down leaves every course in frame 39,
// the earliest a ball can; the courses do not matter to it.
TEST(PlayCourses, AFallingBallLastsThirtyNineFramesOnEveryCourse) {
    neat::Config config;
    config.genome.numInputs = 4;
    config.genome.numOutputs = 1;
    neat::Genome genome;
    genome.numOutputs = 1;
    neat::NodeGene output;
    output.bias = -30.0;  // sigmoid near 0: never jumps
    genome.nodes[0] = output;
    RandomSource random(9);
    const std::vector<long> frames =
        game::playGenomeOnDrawnCourses(genome, config, random, 7, 20000);
    EXPECT_EQ(frames, std::vector<long>(7, 39));
}

// A generation's courses drawn and played in rounds, one course a round
// when a large frame cap needs it, give every genome the fitness, to the
// bit, of playing them all together, and leave the course stream where
// drawing them all would.
std::vector<neat::Genome> drawnCourseGenomes(const neat::Config& config, RandomSource& random) {
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config.genome);
    std::vector<neat::Genome> genomes;
    for (int key = 0; key < 120; ++key) {
        neat::Genome genome = neat::Genome::createNew(key, config.genome, tracker, random);
        for (int round = 0; round < key % 3; ++round) {
            genome.mutate(config.genome, tracker, random);
        }
        genomes.push_back(genome);
    }
    return genomes;
}

TEST(GenerationOnDrawnCourses, OneAtATimeGivesTheFitnessOfAllTogether) {
    const neat::Config config = loadGameConfig(ZINDLE_CONFIG).config;
    RandomSource random(5);
    const std::vector<neat::Genome> genomes = drawnCourseGenomes(config, random);
    for (const int courses : {1, 4}) {
        std::vector<neat::Genome> together = genomes;
        RandomSource togetherCourses(77);
        const long long togetherFrames =
            playGenerationOnDrawnCourses(listOf(together), config, togetherCourses, courses, CAP);
        std::vector<neat::Genome> oneByOne = genomes;
        RandomSource oneByOneCourses(77);
        // No room for two courses together.
        const long long oneByOneFrames = playGenerationOnDrawnCourses(
            listOf(oneByOne), config, oneByOneCourses, courses, CAP, sizeof(ObstacleShape));
        EXPECT_EQ(oneByOneFrames, togetherFrames);
        EXPECT_EQ(oneByOneCourses.stateText(), togetherCourses.stateText());
        double best = 0.0;
        for (std::size_t i = 0; i < genomes.size(); ++i) {
            const double expected = together[i].fitness.value();
            const double actual = oneByOne[i].fitness.value();
            ASSERT_EQ(std::memcmp(&expected, &actual, sizeof expected), 0)
                << "genome " << i << " on " << courses << " courses: " << actual << " against "
                << expected;
            best = std::max(best, expected);
        }
        // Some genomes played long on every course (a fall at once scores
        // about 0.4): sums of more than one real term are compared.
        EXPECT_GT(best, 2.0 * courses);
    }
}

// The courses are the run's: the same draws as drawing them one after the
// other, as every trainer did before.
TEST(GenerationOnDrawnCourses, DrawTheCoursesTheRunHasAlwaysDrawn) {
    const neat::Config config = loadGameConfig(ZINDLE_CONFIG).config;
    RandomSource random(6);
    std::vector<neat::Genome> genomes = drawnCourseGenomes(config, random);
    RandomSource played(91);
    playGenerationOnDrawnCourses(listOf(genomes), config, played, 3, CAP, 0);
    RandomSource drawn(91);
    for (int i = 0; i < 3; ++i) {
        drawCourse(drawn, CAP);
    }
    EXPECT_EQ(played.stateText(), drawn.stateText());
}

// Genomes validated side by side: each gets the courses, and the frames,
// it gets when the genomes play one after another from the same stream,
// whether a round of drawing ends between genomes or inside one's courses
// and on any number of threads.
TEST(GenomesOnDrawnCourses, TogetherIsOneAfterAnother) {
    const neat::Config config = neat::Config::load(ZINDLE_CONFIG);
    RandomSource random(17);
    const std::vector<neat::Genome> genomes = mixedShapes(config, random);
    std::vector<const neat::Genome*> some;
    for (std::size_t g = 0; g < 15; ++g) {
        some.push_back(&genomes[g * 2]);  // the first shape, and others
    }
    // Two that pass many pipes.
    const neat::Genome steady[] = {jumpsBelowRow(1001, 200.0), jumpsBelowRow(1002, 300.0)};
    some.push_back(&steady[0]);
    some.push_back(&steady[1]);
    long longest = 0;
    for (const int count : {0, 5, 21}) {
        RandomSource serial(404);
        std::vector<std::vector<long>> expected;
        for (const neat::Genome* genome : some) {
            expected.push_back(playGenomeOnDrawnCourses(*genome, config, serial, count, CAP));
        }
        // All at once, or 5 courses a round: rounds end inside a genome's.
        for (const std::size_t roundBytes : {kCourseBytesAtOnce, 5 * courseBytes(CAP)}) {
            for (const std::size_t threads : {std::size_t{1}, std::size_t{2}}) {
                tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
                RandomSource together(404);
                EXPECT_EQ(playGenomesOnDrawnCourses(some, config, together, count, CAP, roundBytes),
                          expected)
                    << count << " courses each, " << threads << " threads, rounds of " << roundBytes
                    << " bytes";
                EXPECT_EQ(together.stateText(), serial.stateText());
            }
        }
        for (const std::vector<long>& frames : expected) {
            ASSERT_EQ(frames.size(), static_cast<std::size_t>(count));
            for (const long f : frames) {
                longest = std::max(longest, f);
            }
        }
    }
    EXPECT_GT(longest, 300);
}

}  // namespace

}  // namespace game
