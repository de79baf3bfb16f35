#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "neat/config/config.h"
#include "neat/genome/genome.h"
#include "neat/genome/innovation_tracker.h"
#include "neat/report/reporter.h"
#include "neat/reproduction/reproduction.h"
#include "neat/speciation/species_set.h"
#include "random/random_source.h"

namespace text {
class LineReader;
}  // namespace text

namespace neat {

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

    // Evolves for at most `maxGenerations` (>= 1) generations: each is
    // evaluated, checked and tested against the fitness criterion (unless
    // fitness termination is off); the next is bred from it only when it is
    // to be played, so a further call continues where this one stopped. Returns a copy
    // of the fittest genome seen in the whole run, in this call or an
    // earlier one; with solution_evaluations > 1, of the genome that held the
    // threshold longest (the lasting solution when one ended the run), when
    // any genome reached it. Throws EvolutionError for a genome left without a finite fitness
    // and for complete extinction when resetting is off; std::invalid_argument
    // for `maxGenerations` < 1. An exception thrown by `evaluate` passes through.
    Genome run(const FitnessFunction& evaluate, int maxGenerations);

    const Config& config() const { return config_; }
    const GenomeMap& genomes() const { return population_; }
    const SpeciesSet& species() const { return species_; }
    // The number of the generation in hand: the one the next evaluation will
    // see, or, once run has returned, the one it played last.
    int generation() const { return generation_; }
    // The fittest genome seen so far; empty before the first evaluation.
    const std::optional<Genome>& best() const { return best_; }
    // The run's winner, as run returns it: the genome that held the
    // threshold longest when solution_evaluations > 1 and any reached it,
    // otherwise the fittest seen. Kept across calls of run and through a
    // checkpoint, so a run played one generation per call has the same
    // winner as one played in a single call. Throws EvolutionError before
    // the first evaluation.
    const Genome& winner() const;

    // Replaces the generation in hand, once evaluated, by a fresh population
    // as the next generation, as complete extinction with resetting does: for
    // a caller whose search has stalled in a corner it does not leave. The
    // run's best and winner, its random source, its key counter and its
    // innovation record go on. Throws std::logic_error before the generation
    // in hand is evaluated.
    void restart();

    // Whether the generation in hand has been evaluated.
    bool evaluated() const { return evaluated_; }
    // Whether the generation in hand, evaluated, meets the fitness criterion
    // that ends a run (what run() reports to the reporters' foundSolution).
    bool solutionFound() const;

    // The population's whole state between two run() calls as lines of text
    // (defined in population_text.cpp): generation, random source, genome key
    // counter, innovation record, species, genomes, best and steadiest
    // genome, threshold streaks. The configuration is not part of it.
    void writeText(std::ostream& out) const;
    // Takes up that text from the reader's next lines into a population of
    // the same configuration: a run goes on as if it had never stopped.
    // Throws text::LineError naming the line for anything malformed or for
    // parts that do not fit together; the population is then unusable.
    void readText(text::LineReader& reader);

  private:
    Population(const Config& config, RandomSource random);

    void startFresh();
    // Fitness for every genome of the generation; returns its best and keeps
    // the run's best.
    const Genome& evaluateGeneration(const FitnessFunction& evaluate);
    // Offspring of the surviving species, divided into species; a fresh
    // population after complete extinction.
    void breedNextGeneration();
    const Genome& checkFitnessAndFindBest() const;
    bool criterionReached() const;

    Config config_;
    RandomSource random_;
    InnovationTracker tracker_;
    Reproduction reproduction_;
    SpeciesSet species_;
    GenomeMap population_;
    // The generation in hand, in key order: listed once when it is made (or
    // restored), then walked by speciation, the evaluation, the reporters,
    // the stagnation check and breeding.
    GenomeList evaluation_;
    // Where breeding lists the next generation; kept for its storage.
    GenomeList offspringList_;
    ReporterSet reporters_;
    int generation_ = 0;
    bool evaluated_ = false;  // the generation in hand has its fitness
    std::optional<Genome> best_;
    // The genome with the longest threshold streak seen in the run (the
    // first to reach it); empty while no genome has reached the threshold.
    std::optional<Genome> steadiest_;
};

}  // namespace neat
