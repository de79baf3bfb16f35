/*
 * Computes the spread in two passes over a flat copy of the fitness values, as the deviations need
 * the finished mean.
 */
#include "neat/report/fitness_spread.h"

#include <cmath>

namespace neat {

FitnessSpread fitnessSpread(const GenomeList& population, std::vector<double>& scratch) {
    scratch.clear();
    for (const auto& entry : population) {
        scratch.push_back(entry.second->fitness.value_or(0.0));
    }
    if (scratch.empty()) {
        return {};
    }
    double sum = 0.0;
    for (const double fitness : scratch) {
        sum += fitness;
    }
    const double count = static_cast<double>(scratch.size());
    const double mean = sum / count;
    double squares = 0.0;
    for (const double fitness : scratch) {
        const double deviation = fitness - mean;
        squares += deviation * deviation;
    }
    // Divides by n, not n - 1: fitnesses 1 and 3 give mean 2, squares 2 and stdev 1.
    return {mean, std::sqrt(squares / count)};
}

}  // namespace neat
