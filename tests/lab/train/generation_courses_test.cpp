// A generation's courses played one at a time, as a large frame cap needs,
// give every genome the fitness, to the bit, of playing them all together,
// and leave the course stream where drawing them all would.

#include "lab/train/generation_courses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/course.h"
#include "neat/genome/innovation_tracker.h"
#include "support/genome_list.h"

namespace lab {

namespace {

constexpr long CAP = 3000;

std::vector<neat::Genome> someGenomes(const neat::Config& config, RandomSource& random) {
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

TEST(GenerationCourses, OneAtATimeGivesTheFitnessOfAllTogether) {
    const neat::Config config = neat::Config::load(ZINDLE_CONFIG);
    RandomSource random(5);
    const std::vector<neat::Genome> genomes = someGenomes(config, random);
    for (const int courses : {1, 4}) {
        std::vector<neat::Genome> together = genomes;
        RandomSource togetherCourses(77);
        const long long togetherFrames =
            evaluateOnFreshCourses(listOf(together), config, togetherCourses, courses, CAP);
        std::vector<neat::Genome> oneByOne = genomes;
        RandomSource oneByOneCourses(77);
        // No room for two courses together.
        const long long oneByOneFrames = evaluateOnFreshCourses(
            listOf(oneByOne), config, oneByOneCourses, courses, CAP, sizeof(game::ObstacleShape));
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
TEST(GenerationCourses, DrawTheCoursesTheRunHasAlwaysDrawn) {
    const neat::Config config = neat::Config::load(ZINDLE_CONFIG);
    RandomSource random(6);
    std::vector<neat::Genome> genomes = someGenomes(config, random);
    RandomSource played(91);
    evaluateOnFreshCourses(listOf(genomes), config, played, 3, CAP, 0);
    RandomSource drawn(91);
    for (int i = 0; i < 3; ++i) {
        game::drawCourse(drawn, CAP);
    }
    EXPECT_EQ(played.stateText(), drawn.stateText());
}

}  // namespace

}  // namespace lab
