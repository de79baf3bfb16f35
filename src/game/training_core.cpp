#include "game/training_core.h"

#include <filesystem>
#include <utility>

#include "files/replace_file.h"
#include "neat/genome/genome_text.h"

namespace training {

std::uint64_t courseSeed(std::uint64_t seed) {
    return seed ^ 0x9e3779b97f4a7c15ull;
}

// Hears whether the fitness criterion ended the run.
class TrainingCore::SolutionFlag : public neat::Reporter {
  public:
    void foundSolution(const neat::Config& /*config*/, int /*generation*/,
                       const neat::Genome& /*best*/) override {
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

void TrainingCore::play(const neat::FitnessFunction& evaluate, int generations) {
    population_.run(evaluate, generations);
}

bool TrainingCore::solved() const {
    return solution_->found;
}

const neat::Genome& TrainingCore::winner() const {
    return population_.winner();
}

void TrainingCore::writeResults(
    const std::string& folder,
    const std::function<void(const std::string& file)>& beforeWriting) const {
    const auto about = [&](const std::string& file) {
        if (beforeWriting) {
            beforeWriting(file);
        }
    };
    // Both texts first: a genome that cannot be written out stops the run
    // before any table is replaced.
    const std::string winnerText = neat::toText(winner());
    const std::string bestText = neat::toText(statistics_->bestGenome());
    about(neat::StatisticsReporter::kGenomeFitnessFile);
    statistics_->saveGenomeFitness(TABLE_DELIMITER, folder);
    about(neat::StatisticsReporter::kSpeciesSizesFile);
    statistics_->saveSpeciesCount(TABLE_DELIMITER, folder);
    about(neat::StatisticsReporter::kSpeciesFitnessFile);
    statistics_->saveSpeciesFitness(TABLE_DELIMITER, folder);
    about(GENOME_FILE);
    files::replaceFileWhole((std::filesystem::path(folder) / GENOME_FILE).string(),
                            winnerText + bestText);
}

}  // namespace training
