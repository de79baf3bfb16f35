/*
 * Turns raw fitness values into whole numbers of offspring per species, in two stages that keep no
 * state between calls. The first reduces each species' fitness list to one mean on a scale common
 * to the population. The second takes such a list and divides the population size among its
 * entries. Species are identified by index alone, so a caller must keep one species order across
 * both.
 */
#include "neat/reproduction/fitness_sharing.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace neat {

std::vector<double> adjustedFitnesses(const std::vector<std::vector<double>>& memberFitnesses) {
    bool any = false;
    double lowest = 0.0;
    double highest = 0.0;
    for (const auto& members : memberFitnesses) {
        for (double fitness : members) {
            // The first value seeds both bounds; starting from 0.0 would widen the range when all
            // fitnesses lie on one side of zero.
            if (!any) {
                lowest = highest = fitness;
                any = true;
            }
            lowest = std::min(lowest, fitness);
            highest = std::max(highest, fitness);
        }
    }
    const double range = highest - lowest;

    std::vector<double> adjusted;
    adjusted.reserve(memberFitnesses.size());
    for (const auto& members : memberFitnesses) {
        if (members.empty()) {
            adjusted.push_back(0.0);
            continue;
        }
        // A zero range would make the division below 0/0. The negated test also catches a NaN
        // range.
        if (!(range > 0.0)) {
            adjusted.push_back(1.0);
            continue;
        }
        double sum = 0.0;
        for (double fitness : members) {
            // Fitnesses {2, 4} and {6} have range 4, so the means are (0 + 0.5) / 2 = 0.25 and
            // 1.0.
            sum += (fitness - lowest) / range;
        }
        adjusted.push_back(sum / static_cast<double>(members.size()));
    }
    return adjusted;
}

std::vector<int> allotOffspring(const std::vector<double>& adjustedFitness, int populationSize,
                                int minSpeciesSize) {
    const int count = static_cast<int>(adjustedFitness.size());
    if (count == 0) {
        return {};
    }
    if (populationSize < 0) {
        throw std::invalid_argument("allotOffspring: negative population size");
    }
    // Integer division rounds down, so count * minimum never exceeds populationSize: 10 offspring,
    // 4 species and a minSpeciesSize of 3 give a minimum of 2. The trimming loop at the end needs
    // this to finish.
    const int minimum = std::max(0, std::min(minSpeciesSize, populationSize / count));

    std::vector<double> share(adjustedFitness.size());
    for (std::size_t i = 0; i < share.size(); ++i) {
        const double value = adjustedFitness[i];
        // NaN, infinite and negative values count as zero, so that one of them cannot spread
        // through the sum to the other species.
        share[i] = (std::isfinite(value) && value > 0.0) ? value : 0.0;
    }
    if (std::accumulate(share.begin(), share.end(), 0.0) <= 0.0) {
        std::fill(share.begin(), share.end(), 1.0);
    }

    // Water-filling: a species whose proportional part falls below the minimum
    // is held at the minimum, and the rest is shared again among the others,
    // until every free species is at or above the minimum.
    std::vector<bool> heldAtMinimum(share.size(), false);
    std::vector<double> ideal(share.size(), 0.0);
    // Population 10, minimum 2 and shares 0.8, 0.15, 0.05 first give 8, 1.5 and 0.5; the last two
    // are held, and the second pass gives the first 10 - 4 = 6. Each repeated pass holds at least
    // one more species, so the loop ends.
    for (;;) {
        int held = 0;
        double freeShare = 0.0;
        int freeCount = 0;
        for (std::size_t i = 0; i < share.size(); ++i) {
            if (heldAtMinimum[i]) {
                ++held;
            } else {
                freeShare += share[i];
                ++freeCount;
            }
        }
        const double remaining = static_cast<double>(populationSize - held * minimum);
        bool changed = false;
        for (std::size_t i = 0; i < share.size(); ++i) {
            if (heldAtMinimum[i]) {
                ideal[i] = minimum;
                continue;
            }
            // freeCount is at least 1 here, since species i itself was counted as free.
            ideal[i] = freeShare > 0.0 ? remaining * share[i] / freeShare
                                       : remaining / static_cast<double>(freeCount);
            if (ideal[i] < minimum) {
                heldAtMinimum[i] = true;
                changed = true;
            }
        }
        if (!changed) {
            break;
        }
    }

    std::vector<int> allotted(share.size());
    int total = 0;
    for (std::size_t i = 0; i < share.size(); ++i) {
        allotted[i] = std::max(minimum, static_cast<int>(std::floor(ideal[i])));
        total += allotted[i];
    }
    std::vector<std::size_t> order(share.size());
    std::iota(order.begin(), order.end(), 0);
    // Ideal parts 3.3, 3.3 and 3.4 of 10 round down to 9 in total, and the one left over goes to
    // the third species.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return (ideal[a] - std::floor(ideal[a])) > (ideal[b] - std::floor(ideal[b]));
    });
    // Both loops below walk `order` cyclically; it is empty only when there
    // are no species, which returned above.
    assert(!order.empty());
    // Rounding down can leave at most `count` offspring unassigned; rounding
    // errors in the ideal parts could in principle overshoot, so trim as well.
    for (std::size_t k = 0; total < populationSize; k = (k + 1) % order.size()) {
        ++allotted[order[k]];
        ++total;
    }
    // Starts at the smallest remainder and walks backwards. The minimums together fit the
    // population, so while the total is too high some species is above its minimum.
    for (std::size_t k = order.size(); total > populationSize;) {
        k = (k == 0 ? order.size() : k) - 1;
        if (allotted[order[k]] > minimum) {
            --allotted[order[k]];
            --total;
        }
    }
    return allotted;
}

}  // namespace neat
