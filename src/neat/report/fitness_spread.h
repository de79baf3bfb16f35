#pragma once

#include <vector>

#include "neat/speciation/species.h"

namespace neat {

// Mean and population standard deviation of a generation's fitness values, a
// genome without a fitness counting as 0; both 0 for an empty population.
struct FitnessSpread {
    double mean = 0.0;
    double stdev = 0.0;
};

// `scratch` receives the values: one walk through the population's map, then
// the sums over the copy, since the map's nodes are a chain of dependent
// loads. A caller that keeps it keeps its storage from one generation to the
// next.
FitnessSpread fitnessSpread(const GenomeMap& population, std::vector<double>& scratch);

}  // namespace neat
