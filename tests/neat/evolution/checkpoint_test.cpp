/*
 * Checks that a run saved as text can be taken up by another population and continue exactly as
 * before, and that damaged text is refused with an error saying where or why. The tests evolve a
 * small population on randomly drawn courses, write its state together with that of its statistics
 * reporter, and read it into a population built with a different seed. Equality is judged by
 * writing the state again and comparing texts, both right after reading and after further
 * generations. The refusal tests edit the saved text first and then look at the message of the
 * error thrown.
 */
#include "neat/evolution/checkpoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "game/course.h"
#include "game/play_alone.h"

namespace {

neat::Config smallConfig() {
    neat::Config config = neat::Config::load(ZINDLE_CONFIG);
    config.run.populationSize = 120;
    return config;
}

// Plays every genome alone on a course of its generation.
neat::FitnessFunction courseEvaluation(RandomSource& courseRandom) {
    // The random source is held by reference, so each generation draws the next course from the
    // caller's stream, and that source must outlive the returned function. The course is drawn
    // before the loop, so all genomes of a generation face the same one.
    return [&courseRandom](const neat::GenomeList& genomes, const neat::Config& config) {
        const game::Course course = game::drawCourse(courseRandom, 2000);
        for (const auto& pair : genomes) {
            game::playAlone(*pair.second, config, course, 2000);
        }
    };
}

// Restored into a population of another seed, the state reads back to the
// same text, and both go on to the same generations: nothing that decides
// the run's future is left out of it.
TEST(EngineState, RestoredPopulationGoesOnExactlyAsTheOriginal) {
    const neat::Config config = smallConfig();
    neat::Population original(config, 5);
    auto originalStats = std::make_shared<neat::StatisticsReporter>();
    original.addReporter(originalStats);
    RandomSource courses(6);
    original.run(courseEvaluation(courses), 3);

    const std::string saved = neat::writeEngineState(original, *originalStats);
    // The other seed makes sure that a match comes from the text read in and not from two
    // populations that were built alike.
    neat::Population restored(config, 999);
    auto restoredStats = std::make_shared<neat::StatisticsReporter>();
    restored.addReporter(restoredStats);
    neat::readEngineState(saved, 1, restored, *restoredStats);
    EXPECT_EQ(neat::writeEngineState(restored, *restoredStats), saved);

    // Copied after the first three generations and before the original goes on, so both runs draw
    // the same later courses. Sharing one source would give the restored run the courses after
    // those.
    RandomSource coursesAgain = courses;
    original.run(courseEvaluation(courses), 3);
    restored.run(courseEvaluation(coursesAgain), 3);
    EXPECT_EQ(neat::writeEngineState(restored, *restoredStats),
              neat::writeEngineState(original, *originalStats));
    EXPECT_EQ(restored.best().value(), original.best().value());
}

// Threshold streaks decide when a run that demands a lasting solution ends
// and what it returns; they are not in a genome's text, so the state must
// carry them.
TEST(EngineState, ThresholdStreaksAndTheSteadiestGenomeCarryOver) {
    neat::Config config = smallConfig();
    config.run.fitnessThreshold = 5.0;  // 500 frames: reached often
    // Far above the seven generations played here, four before the save and three after it.
    config.run.solutionEvaluations = 1000;
    neat::Population original(config, 5);
    auto originalStats = std::make_shared<neat::StatisticsReporter>();
    original.addReporter(originalStats);
    RandomSource courses(6);
    original.run(courseEvaluation(courses), 4);

    const std::string saved = neat::writeEngineState(original, *originalStats);
    // Guards against an empty test: with no streak in the text, the comparisons below would hold
    // even if streaks were lost. The line breaks on both sides make the search match a whole line.
    ASSERT_EQ(saved.find("\nstreaks 0\n"), std::string::npos) << "no genome held the threshold";
    ASSERT_NE(saved.find("\nsteadiest 1 "), std::string::npos);
    neat::Population restored(config, 999);
    auto restoredStats = std::make_shared<neat::StatisticsReporter>();
    restored.addReporter(restoredStats);
    neat::readEngineState(saved, 1, restored, *restoredStats);
    EXPECT_EQ(neat::writeEngineState(restored, *restoredStats), saved);

    RandomSource coursesAgain = courses;
    original.run(courseEvaluation(courses), 3);
    restored.run(courseEvaluation(coursesAgain), 3);
    const neat::Genome originalWinner = original.winner();
    const neat::Genome restoredWinner = restored.winner();
    EXPECT_EQ(restoredWinner, originalWinner);
    // Compared on its own, so the check does not depend on whether genome equality takes the
    // streak into account.
    EXPECT_EQ(restoredWinner.thresholdStreak, originalWinner.thresholdStreak);
    EXPECT_EQ(neat::writeEngineState(restored, *restoredStats),
              neat::writeEngineState(original, *originalStats));
}

TEST(EngineState, AGenomeThatBreaksTheConfigurationIsRefusedWithItsLine) {
    const neat::Config config = smallConfig();
    neat::Population population(config, 5);
    neat::StatisticsReporter stats;
    std::string saved = neat::writeEngineState(population, stats);
    // A weight far outside the configured range of -30 to 30.
    const auto at = saved.find(" weight ");
    ASSERT_NE(at, std::string::npos);
    // Skips the 8 characters of " weight ", both spaces included, to reach the first digit or sign
    // of the number.
    const auto numberStart = at + 8;
    saved.replace(numberStart, saved.find(' ', numberStart) - numberStart, "1e9");
    const auto lineOf = 1 + std::count(saved.begin(), saved.begin() + static_cast<long>(at), '\n');
    // The genome's first line, where its text starts.
    const auto genomeStart = saved.rfind("\ngenome ", at);
    const auto genomeLine =
        2 + std::count(saved.begin(), saved.begin() + static_cast<long>(genomeStart), '\n');
    neat::Population target(config, 1);
    neat::StatisticsReporter targetStats;
    try {
        neat::readEngineState(saved, 1, target, targetStats);
        FAIL() << "taken up";
    } catch (const neat::CheckpointError& error) {
        const std::string message = error.what();
        // Searching backwards from position 0 can match nowhere but at the start, so the message
        // has to begin with the genome's first line, not the weight's.
        EXPECT_EQ(message.rfind("line " + std::to_string(genomeLine) + ": expected a genome", 0),
                  0u)
            << message << " (weight on line " << lineOf << ")";
    }
}

}  // namespace

namespace {

// One edit of a saved state: the text from the first match of `from` to the end of that line
// becomes `to`, and the error must contain `expected`. The name becomes part of the test's name,
// so it must be unique and made of letters, digits and underscores.
struct Misfit {
    const char* name;
    const char* from;
    const char* to;
    const char* expected;
};

// Lets GoogleTest show a failing case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Misfit& c) {
    return out << c.name;
}

class InconsistentState : public ::testing::TestWithParam<Misfit> {};

// Parts that read well one by one but do not fit together are refused too:
// the run would otherwise fail far from the file, or worse.
TEST_P(InconsistentState, IsRefusedAtTheEndOfTheState) {
    const Misfit c = GetParam();
    const neat::Config config = smallConfig();
    neat::Population population(config, 5);
    auto stats = std::make_shared<neat::StatisticsReporter>();
    population.addReporter(stats);
    RandomSource courses(6);
    population.run(courseEvaluation(courses), 1);
    std::string saved = neat::writeEngineState(population, *stats);
    const auto at = saved.find(c.from);
    ASSERT_NE(at, std::string::npos);
    const auto end = saved.find('\n', at);
    // Replaces up to the line break but not the break itself, so the number of lines stays the
    // same.
    saved.replace(at, end - at, c.to);

    neat::Population target(config, 1);
    neat::StatisticsReporter targetStats;
    try {
        neat::readEngineState(saved, 1, target, targetStats);
        FAIL() << "taken up";
    } catch (const neat::CheckpointError& error) {
        EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InconsistentState,
    ::testing::Values(Misfit{"genome_key_counter_behind", "next-genome-key ", "next-genome-key 1",
                             "genome keys below the next genome key"},
                      Misfit{"negative_generation", "generation ", "generation -4",
                             "a generation number of at least 0"},
                      Misfit{"node_key_counter_behind", "tracker ", "tracker 0 0",
                             "node keys below the tracker's next node key"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
