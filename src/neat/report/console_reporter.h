#pragma once

#include <chrono>
#include <iostream>
#include <ostream>
#include <vector>

#include "neat/report/reporter.h"

namespace neat {

// Writes a readable block per generation: the population's fitness (mean,
// standard deviation, best), the best genome's size and species, the species
// of the next generation (a table of id, age, size, fitness, adjusted fitness
// and generations without improvement when `showSpeciesDetail` is on),
// stagnation and extinction notices, and how long the generation took next to
// the running average.
class ConsoleReporter : public Reporter {
  public:
    explicit ConsoleReporter(bool showSpeciesDetail, std::ostream& out = std::cout);

    void startGeneration(int generation) override;
    void postEvaluate(const Config& config, const GenomeList& population, const SpeciesSet& species,
                      const Genome& best) override;
    void speciesStagnant(int speciesKey, const Species& species, int generation) override;
    void completeExtinction(bool willReset) override;
    void foundSolution(const Config& config, int generation, const Genome& best) override;
    void endGeneration(const Config& config, const GenomeMap& population,
                       const SpeciesSet& species) override;

  private:
    void writeTiming();

    bool showSpeciesDetail_;
    std::ostream& out_;
    int generation_ = 0;
    std::chrono::steady_clock::time_point generationStart_;
    double totalSeconds_ = 0.0;
    int timedGenerations_ = 0;
    int extinctions_ = 0;
    // fitnessSpread()'s scratch, kept for its storage.
    std::vector<double> fitnessValues_;
};

}  // namespace neat
