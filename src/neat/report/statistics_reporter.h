#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "neat/report/reporter.h"

namespace text {
class LineReader;
}  // namespace text

namespace neat {

// Collects the history of a run and gives it as three delimited tables, each
// with a header row and one row per evaluated generation, under the names a
// run's result gives them:
//   genome_fitness.csv   generation, best_fitness, mean_fitness, stdev_fitness
//                        (the population standard deviation, as the console
//                        report shows it)
//   species_sizes.csv    generation, then species_<id> for every species ever
//                        seen (ascending id): its number of genomes, 0 when it
//                        did not exist in that generation
//   species_fitness.csv  generation, then species_<id>: the mean fitness of its
//                        genomes, an empty cell when it did not exist
// The tables are text only: the caller writes them with the rest of its
// result, so that they are put in place together with it or not at all.
class StatisticsReporter : public Reporter {
  public:
    static constexpr const char* kGenomeFitnessFile = "genome_fitness.csv";
    static constexpr const char* kSpeciesSizesFile = "species_sizes.csv";
    static constexpr const char* kSpeciesFitnessFile = "species_fitness.csv";

    StatisticsReporter() = default;

    void startGeneration(int generation) override { currentGeneration_ = generation; }
    void postEvaluate(const Config& config, const GenomeList& population, const SpeciesSet& species,
                      const Genome& best) override;

    // The fittest genome of the run (ties: the earliest); throws
    // std::logic_error before any generation has been evaluated.
    const Genome& bestGenome() const;
    // The most fit genome of each evaluated generation, oldest first.
    const std::vector<Genome>& mostFitGenomes() const { return mostFitGenomes_; }
    const std::vector<double>& meanFitness() const { return meanFitness_; }
    const std::vector<double>& stdevFitness() const { return stdevFitness_; }

    // The three tables as text.
    std::string genomeFitnessTable(const std::string& delimiter) const;
    std::string speciesCountTable(const std::string& delimiter) const;
    std::string speciesFitnessTable(const std::string& delimiter) const;

    // The history as lines of a saved engine state (defined in
    // statistics_reporter_text.cpp):
    //   statistics <current generation> <rows>
    // then for every row its line and its most fit genome's text:
    //   row <generation> <mean> <stdev> <count> <species> <size> <mean fitness>...
    void writeText(std::ostream& out) const;
    // Takes up those lines into a collector that has seen nothing; genomes
    // must be of `genome`. Throws text::LineError naming the line.
    void readText(text::LineReader& reader, const GenomeConfig& genome);
    // The generation of every row, oldest first.
    const std::vector<int>& generations() const { return generations_; }

  private:
    struct SpeciesRecord {
        int size = 0;
        double meanFitness = 0.0;
    };

    std::vector<int> speciesEverSeen() const;
    // One row per generation, one column per species ever seen.
    std::string speciesTable(const std::string& delimiter,
                             const std::function<std::string(const SpeciesRecord*)>& cell) const;

    int currentGeneration_ = 0;
    std::vector<int> generations_;
    std::vector<Genome> mostFitGenomes_;
    std::vector<double> meanFitness_;
    std::vector<double> stdevFitness_;
    std::vector<std::map<int, SpeciesRecord>> speciesByGeneration_;
    // fitnessSpread()'s scratch, kept for its storage.
    std::vector<double> fitnessValues_;
};

}  // namespace neat
