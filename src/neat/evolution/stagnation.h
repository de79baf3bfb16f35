#pragma once

#include <vector>

#include "neat/config/config.h"
#include "neat/report/reporter.h"
#include "neat/speciation/species_set.h"

namespace neat {

// One number for a species from its members' fitness values (by the
// configured function). Throws std::invalid_argument for an empty list.
double speciesFitness(SpeciesFitnessFunction function, std::vector<double> memberFitnesses);

// Where a species stands when stagnation is judged.
struct SpeciesStanding {
    double fitness = 0.0;
    int generationsWithoutImprovement = 0;
};

// Which species are stagnant: those that have gone `maxStagnation` or more
// generations without improvement, except the `speciesElitism` species with
// the highest fitness (ties: the one listed first is ranked higher), which
// are always kept. Same order as the input.
std::vector<bool> findStagnant(const std::vector<SpeciesStanding>& standings,
                               const StagnationConfig& config);

// Judges every species of the set after an evaluation: records its fitness,
// notes an improvement over its best so far, and returns the keys of the
// stagnant species (ascending) without removing them. Every member must have
// a fitness.
std::vector<int> updateStagnation(SpeciesSet& speciesSet, const GenomeList& population,
                                  int generation, const StagnationConfig& config);

// updateStagnation, then each stagnant species is reported and removed from
// the set.
void removeStagnantSpecies(SpeciesSet& speciesSet, const GenomeList& population, int generation,
                           const StagnationConfig& config, const ReporterSet& reporters);

}  // namespace neat
