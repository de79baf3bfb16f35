// The training core writes a run's results where it is told, leaving the
// working directory alone, and hands on the run's winner.

#include "game/game_config.h"
#include "game/training_core.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "neat/evolution/evolution_error.h"
#include "neat/genome/genome_text.h"
#include "support/scratch_dir.h"
#include "support/test_files.h"

namespace game {

namespace fs = std::filesystem;

namespace {

neat::Config smallConfig() {
    neat::Config config = loadGameConfig(ZINDLE_SHIPPED_CONFIG).config;
    config.run.populationSize = 20;
    return config;
}

// Fitness from the genome's key alone: cheap, and the same in every run.
void keyFitness(const neat::GenomeList& genomes, const neat::Config& /*config*/) {
    for (const auto& entry : genomes) {
        entry.second->fitness = static_cast<double>(entry.first % 7);
    }
}

TEST(TrainingCore, WritesTheResultsIntoTheFolderGivenAndNothingIntoTheWorkingDirectory) {
    ScratchDir scratch;
    const fs::path out = scratch.file("results");
    fs::create_directories(out);
    const fs::path workingBefore = fs::current_path();
    const auto entriesBefore = std::distance(fs::directory_iterator(workingBefore), {});

    const neat::Config config = smallConfig();
    neat::Population population(config, 5);
    game::TrainingCore core(population);
    core.play(keyFitness, 3);
    std::vector<std::string> announced;
    core.writeResults(out.string(),
                      [&announced](const std::string& file) { announced.push_back(file); });

    EXPECT_EQ(fs::current_path(), workingBefore);
    EXPECT_EQ(std::distance(fs::directory_iterator(workingBefore), {}), entriesBefore);
    const std::vector<std::string> expected{"genome_fitness.csv", "species_sizes.csv",
                                            "species_fitness.csv", "genom.txt"};
    EXPECT_EQ(announced, expected);
    for (const std::string& name : expected) {
        EXPECT_TRUE(fs::is_regular_file(out / name)) << name;
    }
    EXPECT_EQ(readFile(out / "genom.txt"),
              neat::toText(core.winner()) + neat::toText(core.statistics().bestGenome()));
    EXPECT_EQ(readFile(out / "genome_fitness.csv").substr(0, 11), "generation,");
}

// The caller learns that its evaluation stopped the run, and the stopped
// generation counts for nothing: a run stopped in its first generation has
// no winner, as if it had never been played.
TEST(TrainingCore, TellsItsCallerThatTheEvaluationStoppedTheRun) {
    const neat::Config config = smallConfig();
    neat::Population population(config, 5);
    game::TrainingCore core(population);
    int calls = 0;
    const auto stopInSecondGeneration = [&](const neat::GenomeList& genomes,
                                            const neat::Config& generationConfig) {
        keyFitness(genomes, generationConfig);
        return ++calls == 2 ? neat::Evaluation::Stop : neat::Evaluation::Continue;
    };
    EXPECT_EQ(core.play(stopInSecondGeneration, 1), neat::RunEnd::Finished);
    EXPECT_EQ(core.play(stopInSecondGeneration, 3), neat::RunEnd::Stopped);
    EXPECT_EQ(calls, 2) << "no generation is played after the stop";
    EXPECT_FALSE(core.solved());
    EXPECT_EQ(core.statistics().mostFitGenomes().size(), 1u)
        << "the statistics hold the generation played before the stop only";

    neat::Population stoppedAtOnce(config, 5);
    game::TrainingCore unplayed(stoppedAtOnce);
    EXPECT_EQ(
        unplayed.play(
            [](const neat::GenomeList&, const neat::Config&) { return neat::Evaluation::Stop; }, 3),
        neat::RunEnd::Stopped);
    EXPECT_THROW(unplayed.winner(), neat::EvolutionError);
}

TEST(TrainingCore, HasNoWinnerBeforeAGenerationIsPlayed) {
    const neat::Config config = smallConfig();
    neat::Population population(config, 5);
    const game::TrainingCore core(population);
    EXPECT_THROW(core.winner(), neat::EvolutionError);
}

}  // namespace

}  // namespace game
