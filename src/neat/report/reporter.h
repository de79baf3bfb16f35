#pragma once

#include <memory>
#include <vector>

#include "neat/config/config.h"
#include "neat/genome/genome.h"
#include "neat/speciation/species_set.h"

namespace neat {

// Hears the events of a run. Every hook does nothing by default, so a
// reporter overrides only what it needs. The order within one generation:
// startGeneration, postEvaluate, then either foundSolution (the run ends) or
// speciesStagnant (any number), postReproduction, completeExtinction (rare),
// endGeneration.
class Reporter {
  public:
    virtual ~Reporter() = default;

    virtual void startGeneration(int /*generation*/) {}
    // The generation has been evaluated: every genome of `population` has its
    // fitness, and `species` still groups them.
    virtual void postEvaluate(const Config& /*config*/, const GenomeList& /*population*/,
                              const SpeciesSet& /*species*/, const Genome& /*best*/) {}
    // The species is removed for lack of improvement; `species` is as it was
    // judged (its fitness already recorded).
    virtual void speciesStagnant(int /*speciesKey*/, const Species& /*species*/,
                                 int /*generation*/) {}
    // The offspring exist but are not yet divided into species.
    virtual void postReproduction(const Config& /*config*/, const GenomeMap& /*offspring*/) {}
    // No species was left to reproduce; `willReset` tells whether a fresh
    // population follows or the run ends with an error.
    virtual void completeExtinction(bool /*willReset*/) {}
    // The fitness criterion reached the threshold; the run ends after this.
    virtual void foundSolution(const Config& /*config*/, int /*generation*/,
                               const Genome& /*best*/) {}
    // The next generation is ready: `population` is unevaluated and `species`
    // groups it.
    virtual void endGeneration(const Config& /*config*/, const GenomeMap& /*population*/,
                               const SpeciesSet& /*species*/) {}
};

// The reporters of one population, in the order they were added; every event
// goes to each of them in that order.
class ReporterSet {
  public:
    void add(std::shared_ptr<Reporter> reporter);

    void startGeneration(int generation) const;
    void postEvaluate(const Config& config, const GenomeList& population, const SpeciesSet& species,
                      const Genome& best) const;
    void speciesStagnant(int speciesKey, const Species& species, int generation) const;
    void postReproduction(const Config& config, const GenomeMap& offspring) const;
    void completeExtinction(bool willReset) const;
    void foundSolution(const Config& config, int generation, const Genome& best) const;
    void endGeneration(const Config& config, const GenomeMap& population,
                       const SpeciesSet& species) const;

  private:
    std::vector<std::shared_ptr<Reporter>> reporters_;
};

}  // namespace neat
