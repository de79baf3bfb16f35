/*
 * Ties a population to a statistics collector and a flag that hears of a solution, runs it, and
 * turns the outcome into result files. The constructor registers both reporters, so what happens
 * during play() reaches them through the population. addResults() takes its genome from winner(),
 * so a genome chosen by the caller reaches the files too.
 */
#include "game/training_core.h"

#include <filesystem>
#include <utility>

#include "files/result_set.h"
#include "game/run_rules.h"
#include "neat/genome/genome_text.h"

namespace game {

// Hears whether the fitness criterion ended the run.
class TrainingCore::SolutionFlag : public neat::Reporter {
  public:
    void foundSolution(const neat::Config& /*config*/, int /*generation*/,
                       const neat::Genome& /*best*/) override {
        // Nothing sets this back to false, so solved() stays true through later calls of play().
        found = true;
    }
    bool found = false;
};

TrainingCore::TrainingCore(neat::Population& population,
                           std::shared_ptr<neat::StatisticsReporter> statistics)
    : population_(population),
      statistics_(std::move(statistics)),
      solution_(std::make_shared<SolutionFlag>()) {
    population_.addReporter(statistics_);
    population_.addReporter(solution_);
}

neat::RunEnd TrainingCore::play(const neat::FitnessFunction& evaluate, int generations) {
    return population_.run(evaluate, generations);
}

bool TrainingCore::solved() const {
    return solution_->found;
}

const neat::Genome& TrainingCore::winner() const {
    // The choice is looked up on each call, so chooseWinner() takes effect even after the run has
    // ended.
    return chosen_ ? *chosen_ : population_.winner();
}

void TrainingCore::addResults(
    files::ResultSet& result,
    const std::function<void(const std::string& file)>& beforeWriting) const {
    // The callback is empty by default, and calling an empty std::function throws, hence the test.
    const auto about = [&](const std::string& file) {
        if (beforeWriting) {
            beforeWriting(file);
        }
    };
    // Both texts first: a genome that cannot be written out stops the run
    // before any table is written.
    const std::string winnerText = neat::toText(winner());
    const std::string bestText = neat::toText(statistics_->bestGenome());
    about(neat::StatisticsReporter::kGenomeFitnessFile);
    result.add(neat::StatisticsReporter::kGenomeFitnessFile,
               statistics_->genomeFitnessTable(game::TABLE_DELIMITER));
    about(neat::StatisticsReporter::kSpeciesSizesFile);
    result.add(neat::StatisticsReporter::kSpeciesSizesFile,
               statistics_->speciesCountTable(game::TABLE_DELIMITER));
    about(neat::StatisticsReporter::kSpeciesFitnessFile);
    result.add(neat::StatisticsReporter::kSpeciesFitnessFile,
               statistics_->speciesFitnessTable(game::TABLE_DELIMITER));
    about(game::GENOME_FILE);
    // The winner's text comes first, so index 0 of the file is the winner and index 1 the
    // statistics' best; both may be the same genome.
    result.add(game::GENOME_FILE, winnerText + bestText);
}

void TrainingCore::writeResults(
    const std::string& folder,
    const std::function<void(const std::string& file)>& beforeWriting) const {
    files::ResultSet result(folder);
    addResults(result, beforeWriting);
    // An exception in addResults() skips this call, so the set is never committed half filled.
    result.commit();
}

}  // namespace game
