#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "files/result_set.h"
#include "neat/evolution/population.h"
#include "neat/report/statistics_reporter.h"

// The part of training every trainer shares, whatever plays the genomes (the
// window, the lab's threads, a benchmark): the population loop around an
// evaluation, the choice of the run's winner, and the result files. Headless:
// it knows nothing of how a generation is played.

namespace game {

class TrainingCore {
  public:
    // Watches `population` (which must outlive the core) with `statistics`:
    // a fresh collector, or one restored from a checkpoint with the
    // population. Reporters of the caller's own are added to the population
    // by the caller.
    explicit TrainingCore(neat::Population& population,
                          std::shared_ptr<neat::StatisticsReporter> statistics =
                              std::make_shared<neat::StatisticsReporter>());

    // Plays at most `generations` (>= 1) more generations, each scored by
    // `evaluate`, and stops early when the fitness criterion is met.
    // A run played in several calls is the run played in one. Returns
    // RunEnd::Stopped when `evaluate` asked the run to stop: the generation
    // it was playing counts for nothing (see Population::run).
    neat::RunEnd play(const neat::FitnessFunction& evaluate, int generations);
    // The fitness criterion ended the run, in this process (a checkpoint
    // carries its own record of that).
    bool solved() const;

    // What the run hands on as its result: the genome the caller chose, or
    // else the population's own choice (see Population::winner).
    const neat::Genome& winner() const;
    // A winner chosen by measured skill (a champion validated on held-out
    // courses) replaces the population's choice.
    void chooseWinner(const neat::Genome& winner) { chosen_ = winner; }
    const neat::StatisticsReporter& statistics() const { return *statistics_; }

    // Adds to `result` the three statistics tables (genome_fitness.csv,
    // species_sizes.csv, species_fitness.csv; comma separated), then
    // genom.txt: the winner's text followed by that of the statistics'
    // fittest genome. `beforeWriting` hears each file's name before it is
    // written, so a caller can say what it was doing when one fails.
    void addResults(files::ResultSet& result,
                    const std::function<void(const std::string& file)>& beforeWriting = {}) const;
    // The same files as one result of their own, put in place together in
    // `folder` (the working directory when empty): a failure leaves the
    // earlier ones whole.
    void writeResults(const std::string& folder,
                      const std::function<void(const std::string& file)>& beforeWriting = {}) const;

  private:
    class SolutionFlag;

    neat::Population& population_;
    std::shared_ptr<neat::StatisticsReporter> statistics_;
    std::shared_ptr<SolutionFlag> solution_;
    std::optional<neat::Genome> chosen_;
};

}  // namespace game
