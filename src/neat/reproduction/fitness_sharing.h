#pragma once

#include <vector>

namespace neat {

// Explicit fitness sharing. Each species' share of the next generation follows
// the mean of its members' fitness, measured on a common scale: every fitness
// is shifted and scaled by the population's range to [0, 1], so negative and
// tiny fitness values compete on equal terms and only the differences count.
// A species without members gets 0; when every member of every species has
// the same fitness, every species gets 1 (nobody is better, so shares are even).
std::vector<double> adjustedFitnesses(const std::vector<std::vector<double>>& memberFitnesses);

// Splits `populationSize` offspring among the species in proportion to their
// adjusted fitness, every species getting at least `minSpeciesSize` (lowered
// to populationSize / species count when the population cannot hold that
// many). The result always sums to exactly `populationSize`; fractional parts
// go to the largest remainders, ties to the species listed first. All-zero
// shares split the population evenly.
std::vector<int> allotOffspring(const std::vector<double>& adjustedFitness, int populationSize,
                                int minSpeciesSize);

}  // namespace neat
