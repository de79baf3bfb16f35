/*
 * Passes each event of a run on to the registered reporters, one after another on the caller's
 * thread. An exception from one reporter leaves the loop, so those after it miss that event and
 * the caller receives the exception.
 */
#include "neat/report/reporter.h"

#include <algorithm>
#include <stdexcept>

namespace neat {

void ReporterSet::add(std::shared_ptr<Reporter> reporter) {
    // Refused here because the loops below dereference every entry without a check.
    if (!reporter) {
        throw std::invalid_argument("cannot add an empty reporter");
    }
    // The set shares ownership, which keeps the reporter alive while it is listed. One added twice
    // hears every event twice.
    reporters_.push_back(std::move(reporter));
}

void ReporterSet::startGeneration(int generation) const {
    // A hook must not add to this set: push_back may reallocate the vector and invalidate the
    // iterators of the running loop, here and in the methods below.
    for (const auto& reporter : reporters_) {
        reporter->startGeneration(generation);
    }
}

void ReporterSet::postEvaluate(const Config& config, const GenomeList& population,
                               const SpeciesSet& species, const Genome& best) const {
    for (const auto& reporter : reporters_) {
        reporter->postEvaluate(config, population, species, best);
    }
}

void ReporterSet::speciesStagnant(int speciesKey, const Species& species, int generation) const {
    for (const auto& reporter : reporters_) {
        reporter->speciesStagnant(speciesKey, species, generation);
    }
}

void ReporterSet::postReproduction(const Config& config, const GenomeMap& offspring) const {
    for (const auto& reporter : reporters_) {
        reporter->postReproduction(config, offspring);
    }
}

void ReporterSet::completeExtinction(bool willReset) const {
    for (const auto& reporter : reporters_) {
        reporter->completeExtinction(willReset);
    }
}

void ReporterSet::foundSolution(const Config& config, int generation, const Genome& best) const {
    for (const auto& reporter : reporters_) {
        reporter->foundSolution(config, generation, best);
    }
}

void ReporterSet::endGeneration(const Config& config, const GenomeMap& population,
                                const SpeciesSet& species) const {
    for (const auto& reporter : reporters_) {
        reporter->endGeneration(config, population, species);
    }
}

}  // namespace neat
