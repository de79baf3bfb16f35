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

// `scratch` receives the values: one walk through the population, then the
// sums over the copy, which lies in the cache. A caller that keeps it keeps
// its storage from one generation to the next.
FitnessSpread fitnessSpread(const GenomeList& population, std::vector<double>& scratch);

}  // namespace neat
