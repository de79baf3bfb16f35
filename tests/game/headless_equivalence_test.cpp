// A genome playing a course alone, on any thread, must get exactly the
// fitness it gets in the window among all the other balls: balls never meet,
// so only a fault (a shared random source, a course drawn differently, a
// different cap or credit) can make the two differ.

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "game/game_config.h"
#include "game/course.h"
#include "game/course_play.h"
#include "game/generation_world.h"
#include "game/play_alone.h"
#include "neat/evolution/population.h"
#include "support/genome_list.h"

namespace game {

namespace {

constexpr long CAP = 4000;

neat::Config shippedConfig(int populationSize) {
    neat::Config config = loadGameConfig(ZINDLE_CONFIG).config;
    config.run.populationSize = populationSize;
    return config;
}

// A few generations evolved on their own courses, so that the genomes
// differ in how far they get, some past many pipes.
std::vector<neat::Genome> evolvedGenomes(const neat::Config& config) {
    neat::Population population(config, 11);
    RandomSource courseRandom(12);
    population.run(
        [&](const neat::GenomeList& genomes, const neat::Config& generationConfig) {
            const Course course = drawCourse(courseRandom, CAP);
            for (const auto& pair : genomes) {
                playAlone(*pair.second, generationConfig, course, CAP);
            }
        },
        4);
    std::vector<neat::Genome> genomes;
    for (const auto& entry : population.genomes()) {
        genomes.push_back(entry.second);
    }
    return genomes;
}

// All balls at once, obstacles drawn as the course goes, as in the window.
std::map<neat::GenomeKey, double> windowFitness(std::vector<neat::Genome> genomes,
                                                const neat::Config& config,
                                                std::uint64_t courseSeed) {
    RandomSource random(courseSeed);
    GenerationWorld world(listOf(genomes), config, random);
    while (world.ballsLeft() > 0 && world.frameCount() < CAP) {
        world.step();
    }
    std::map<neat::GenomeKey, double> fitness;
    for (const neat::Genome& genome : genomes) {
        fitness[genome.key] = genome.fitness.value();
    }
    return fitness;
}

class HeadlessEvaluation : public ::testing::TestWithParam<std::uint64_t> {
  protected:
    static void SetUpTestSuite() {
        config_ = new neat::Config(shippedConfig(300));
        genomes_ = new std::vector<neat::Genome>(evolvedGenomes(*config_));
    }
    static void TearDownTestSuite() {
        delete genomes_;
        delete config_;
    }
    static neat::Config* config_;
    static std::vector<neat::Genome>* genomes_;
};

neat::Config* HeadlessEvaluation::config_ = nullptr;
std::vector<neat::Genome>* HeadlessEvaluation::genomes_ = nullptr;

TEST_P(HeadlessEvaluation, OneGenomeAtATimeGivesTheWindowsFitnessToTheBit) {
    const std::uint64_t seed = GetParam();
    const std::map<neat::GenomeKey, double> expected = windowFitness(*genomes_, *config_, seed);

    RandomSource courseRandom(seed);
    const Course course = drawCourse(courseRandom, CAP);
    std::set<double> distinct;
    for (neat::Genome genome : *genomes_) {
        const AlonePlay play = playAlone(genome, *config_, course, CAP);
        EXPECT_EQ(play.fitness, expected.at(genome.key)) << "genome " << genome.key;
        EXPECT_EQ(genome.fitness.value(), play.fitness);
        distinct.insert(play.fitness);
    }
    // Only a spread of survivals makes the comparison worth anything.
    EXPECT_GE(distinct.size(), 10u);
    double longest = 0.0;
    for (const auto& entry : expected) {
        longest = std::max(longest, entry.second);
    }
    EXPECT_GT(longest, 3.0) << "no genome passed a pipe";
}

TEST_P(HeadlessEvaluation, ParallelEvaluationGivesTheWindowsFitnessOnAnyNumberOfThreads) {
    const std::uint64_t seed = GetParam();
    const std::map<neat::GenomeKey, double> expected = windowFitness(*genomes_, *config_, seed);
    RandomSource courseRandom(seed);
    const std::vector<Course> courses{drawCourse(courseRandom, CAP)};

    for (const int threads : {1, 2, 4}) {
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism,
                                  static_cast<std::size_t>(threads));
        std::vector<neat::Genome> genomes = *genomes_;
        game::playGeneration(listOf(genomes), *config_, courses, CAP);
        for (const neat::Genome& genome : genomes) {
            EXPECT_EQ(genome.fitness.value(), expected.at(genome.key))
                << "genome " << genome.key << " on " << threads << " threads";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Courses, HeadlessEvaluation, ::testing::Values(1u, 2u, 77u));

TEST(ParallelEvaluation, SeveralCoursesAddUpEachCoursesFitnessInCourseOrder) {
    const neat::Config config = shippedConfig(60);
    std::vector<neat::Genome> genomes = evolvedGenomes(config);
    RandomSource courseRandom(5);
    const std::vector<Course> courses{drawCourse(courseRandom, CAP), drawCourse(courseRandom, CAP),
                                      drawCourse(courseRandom, CAP)};
    std::vector<neat::Genome> alone = genomes;
    game::playGeneration(listOf(genomes), config, courses, CAP);
    for (std::size_t i = 0; i < genomes.size(); ++i) {
        double sum = 0.0;
        for (const Course& course : courses) {
            sum += playAlone(alone[i], config, course, CAP).fitness;
        }
        EXPECT_EQ(genomes[i].fitness.value(), sum) << "genome " << genomes[i].key;
    }
}

struct CourseLengthCase {
    long frames;
    std::size_t obstacles;
};

class CourseLength : public ::testing::TestWithParam<CourseLengthCase> {};

// A new obstacle comes at the start of frames 151, 301, ...
TEST_P(CourseLength, HoldsEveryObstacleTheFramesShow) {
    const CourseLengthCase c = GetParam();
    EXPECT_EQ(obstaclesForFrames(c.frames), c.obstacles);
    RandomSource random(1);
    EXPECT_EQ(drawCourse(random, c.frames).size(), c.obstacles);
}

INSTANTIATE_TEST_SUITE_P(Frames, CourseLength,
                         ::testing::Values(CourseLengthCase{1, 1}, CourseLengthCase{150, 1},
                                           CourseLengthCase{151, 2}, CourseLengthCase{300, 2},
                                           CourseLengthCase{301, 3}, CourseLengthCase{20000, 134}));

// The course generator's cadence is the world's: a world played on a course
// of obstaclesForFrames(frames) obstacles plays every frame, and on one
// obstacle fewer runs out of them within those frames.
TEST(CourseLength, IsWhatTheWorldTakesFromIt) {
    const neat::Config config = shippedConfig(10);
    for (const long frames : {1L, 150L, 151L, 1000L, 4501L}) {
        RandomSource random(2);
        const Course course = drawCourse(random, frames);
        GenerationWorld world({}, config, course);
        for (long frame = 0; frame < frames; ++frame) {
            world.step();
        }
        if (course.size() > 1) {
            const Course shorter(course.begin(), course.end() - 1);
            GenerationWorld starved({}, config, shorter);
            EXPECT_THROW(
                {
                    for (long frame = 0; frame < frames; ++frame) {
                        starved.step();
                    }
                },
                std::out_of_range)
                << frames << " frames";
        }
    }
}

// An always-jumping genome leaves in frame 39 whatever the cap above it; a
// cap below that stops it there, and the course needs no more obstacles than
// the frames played show.
TEST(PlayAlone, StopsAtTheCapAndCreditsEveryFramePlayed) {
    const neat::Config config = shippedConfig(10);
    neat::Genome genome;
    genome.key = 1;
    genome.numOutputs = 1;
    neat::NodeGene output;
    output.bias = 30.0;  // sigmoid far above 0.5: jumps every frame
    genome.nodes[0] = output;
    RandomSource random(3);
    const Course shortCourse = drawCourse(random, 20);
    const AlonePlay capped = playAlone(genome, config, shortCourse, 20);
    EXPECT_EQ(capped.frames, 20);
    const Course longCourse = drawCourse(random, 1000);
    const AlonePlay full = playAlone(genome, config, longCourse, 1000);
    EXPECT_EQ(full.frames, 39);
    double credit = 0.0;
    for (int i = 0; i < 39; ++i) {
        credit += 0.01;
    }
    EXPECT_EQ(full.fitness, credit);
}

}  // namespace

}  // namespace game
