#pragma once

#include <cstddef>
#include <iosfwd>
#include <vector>

#include "neat/config/config.h"
#include "neat/genome/innovation_tracker.h"
#include "neat/speciation/species_set.h"
#include "random/random_source.h"

namespace text {
class LineReader;
}  // namespace text

namespace neat {

// Makes new genomes: the first population and every following generation.
// Genome keys are handed out here, so every genome of a run has its own key.
class Reproduction {
  public:
    explicit Reproduction(const Config& config);

    GenomeMap createNew(int count, InnovationTracker& tracker, RandomSource& random);

    // The next generation from an evaluated population and its species
    // (stagnant ones already removed): the species share the population size
    // by fitness sharing; within a species the best
    // `elitism` genomes pass unchanged (same key, fitness cleared) and the
    // others are children of the top `survivalThreshold` fraction, by
    // crossover at `crossoverRate` or as a copy of one parent, always mutated.
    // Returns an empty population when no species is left (complete
    // extinction); the caller decides what follows. `population` lists the
    // evaluated generation in key order; `offspringList`, when given,
    // receives the list of the offspring, which saves walking their map.
    GenomeMap reproduce(SpeciesSet& speciesSet, const GenomeList& population,
                        InnovationTracker& tracker, RandomSource& random,
                        GenomeList* offspringList = nullptr);

    // Takes a generation that is no longer needed: the next reproduce() makes
    // its genomes in these genomes' storage instead of allocating, and what
    // it leaves unused is freed then.
    void recycle(GenomeMap&& retired);

    // The key the next new genome gets: every genome made so far has a lower one.
    GenomeKey nextGenomeKey() const { return nextGenomeKey_; }

    // Its line in a saved engine state, "next-genome-key <key>", and the
    // reading of it (throws text::LineError naming the line).
    void writeText(std::ostream& out) const;
    void readText(text::LineReader& reader);

  private:
    // A map entry to fill with a new genome, from the retired generation
    // while it lasts.
    GenomeMap::node_type spareEntry();

    Config config_;
    GenomeKey nextGenomeKey_ = 1;
    // The retired generation's entries, in key order; those before
    // nextSpare_ are lent already.
    std::vector<GenomeMap::node_type> spares_;
    std::size_t nextSpare_ = 0;
};

// Members of a species ranked for breeding, from their genomes as
// Species::memberGenomes finds them: by fitness, highest first; ties by the
// longer threshold streak, then by ascending key so that the ranking does not
// depend on anything else.
std::vector<const Genome*> rankByFitness(const Species& species,
                                         const std::vector<const Genome*>& genomes);

// How many of `memberCount` ranked members may parent offspring: the top
// `survivalThreshold` fraction rounded up, at least two when there are two.
int parentCount(int memberCount, double survivalThreshold);

}  // namespace neat
