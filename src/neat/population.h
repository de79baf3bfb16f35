#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "neat/config.h"
#include "neat/genome.h"
#include "neat/innovation_tracker.h"
#include "neat/reporter.h"
#include "neat/reproduction.h"
#include "neat/species_set.h"
#include "random/random_source.h"

namespace neat {

// The genomes of one generation as handed to the fitness evaluation, in
// ascending key order.
using GenomeList = std::vector<std::pair<GenomeKey, Genome*>>;

// Gives every genome of the list a fitness. Called on the caller's thread,
// once per generation; it may change nothing but the genomes' fitness.
using FitnessFunction = std::function<void(const GenomeList&, const Config&)>;

// A population evolving under one configuration. It owns the genomes, the
// species, the innovation record and the random source of the run.
class Population {
  public:
    // Seeded unpredictably: every run differs.
    explicit Population(const Config& config);
    // The same seed with the same evaluation gives the same run.
    Population(const Config& config, std::uint64_t seed);

    Population(const Population&) = delete;
    Population& operator=(const Population&) = delete;

    void addReporter(std::shared_ptr<Reporter> reporter);
    void removeReporter(const std::shared_ptr<Reporter>& reporter);

    // Evolves for at most `maxGenerations` (>= 1) generations: each is
    // evaluated, checked, tested against the fitness criterion (unless fitness
    // termination is off) and then replaced by its offspring. Returns a copy
    // of the fittest genome seen in the whole run, in this call or an earlier
    // one. Throws EvolutionError for a genome left without a finite fitness
    // and for complete extinction when resetting is off; std::invalid_argument
    // for `maxGenerations` < 1. An exception thrown by `evaluate` passes through.
    Genome run(const FitnessFunction& evaluate, int maxGenerations);

    const Config& config() const { return config_; }
    const GenomeMap& genomes() const { return population_; }
    const SpeciesSet& species() const { return species_; }
    // The generation that the next evaluation will see (0 before the first).
    int generation() const { return generation_; }
    // The fittest genome seen so far; empty before the first evaluation.
    const std::optional<Genome>& best() const { return best_; }

  private:
    Population(const Config& config, RandomSource random);

    void startFresh();
    const Genome& checkFitnessAndFindBest() const;
    bool criterionReached() const;

    Config config_;
    RandomSource random_;
    InnovationTracker tracker_;
    Reproduction reproduction_;
    SpeciesSet species_;
    GenomeMap population_;
    ReporterSet reporters_;
    int generation_ = 0;
    std::optional<Genome> best_;
};

}  // namespace neat
