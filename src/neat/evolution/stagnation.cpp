/*
 * Finds the species that have stopped improving and takes them out of the set. updateStagnation
 * reduces each species to one fitness, brings its record up to date and passes the standings to
 * findStagnant, which ranks them and spares the elite. Keys, standings and flags are parallel
 * lists joined by index, so their order must stay the same throughout.
 */
#include "neat/evolution/stagnation.h"

#include <algorithm>
#include <cassert>
#include <numeric>
#include <stdexcept>

namespace neat {

double speciesFitness(SpeciesFitnessFunction function, std::vector<double> values) {
    if (values.empty()) {
        throw std::invalid_argument("species fitness of a species without evaluated members");
    }
    switch (function) {
        case SpeciesFitnessFunction::Max:
            return *std::max_element(values.begin(), values.end());
        case SpeciesFitnessFunction::Min:
            return *std::min_element(values.begin(), values.end());
        case SpeciesFitnessFunction::Mean:
            return std::accumulate(values.begin(), values.end(), 0.0) /
                   static_cast<double>(values.size());
        case SpeciesFitnessFunction::Median: {
            // Sorts the function's own copy. The values 1, 3, 4, 10 give middle = 2 and (3 + 4) /
            // 2 = 3.5; 1, 3, 10 give middle = 1 and 3.
            std::sort(values.begin(), values.end());
            const std::size_t middle = values.size() / 2;
            return values.size() % 2 == 1 ? values[middle]
                                          : (values[middle - 1] + values[middle]) / 2.0;
        }
    }
    throw std::invalid_argument("unknown species fitness function");
}

std::vector<bool> findStagnant(const std::vector<SpeciesStanding>& standings,
                               const StagnationConfig& config) {
    // Ranks indices rather than standings, so the result keeps the input order. Fitnesses 5, 9, 7
    // rank as 1, 2, 0, and a speciesElitism of 1 then protects index 1 alone.
    std::vector<std::size_t> ranking(standings.size());
    std::iota(ranking.begin(), ranking.end(), 0);
    std::stable_sort(ranking.begin(), ranking.end(), [&](std::size_t a, std::size_t b) {
        return standings[a].fitness > standings[b].fitness;
    });
    std::vector<bool> stagnant(standings.size(), false);
    for (std::size_t rank = 0; rank < ranking.size(); ++rank) {
        const SpeciesStanding& standing = standings[ranking[rank]];
        const bool protectedAsElite = static_cast<int>(rank) < config.speciesElitism;
        stagnant[ranking[rank]] =
            !protectedAsElite && standing.generationsWithoutImprovement >= config.maxStagnation;
    }
    return stagnant;
}

std::vector<int> updateStagnation(SpeciesSet& speciesSet, const GenomeList& population,
                                  int generation, const StagnationConfig& config) {
    std::vector<int> keys;
    std::vector<SpeciesStanding> standings;
    for (auto& [key, species] : speciesSet.species()) {
        const double fitness =
            speciesFitness(config.speciesFitnessFunction, species.memberFitnesses(population));
        species.fitness = fitness;
        // Equalling the old best is no improvement. A species without a best yet counts as
        // improved now.
        if (!species.bestFitness || fitness > *species.bestFitness) {
            species.bestFitness = fitness;
            species.lastImproved = generation;
        }
        keys.push_back(key);
        // Computed after lastImproved is updated, so that an improvement in this generation
        // counts.
        standings.push_back({fitness, species.generationsWithoutImprovement(generation)});
    }
    const std::vector<bool> stagnant = findStagnant(standings, config);
    assert(stagnant.size() == keys.size());
    std::vector<int> result;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (stagnant[i]) {
            result.push_back(keys[i]);
        }
    }
    return result;
}

void removeStagnantSpecies(SpeciesSet& speciesSet, const GenomeList& population, int generation,
                           const StagnationConfig& config, const ReporterSet& reporters) {
    // The keys are collected in full before the loop, so removing species does not disturb the
    // walk over the set.
    for (int key : updateStagnation(speciesSet, population, generation, config)) {
        // Reported before removal, while the set can still look the species up.
        reporters.speciesStagnant(key, speciesSet.get(key), generation);
        speciesSet.remove(key);
    }
}

}  // namespace neat
