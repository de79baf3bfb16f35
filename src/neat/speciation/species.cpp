/*
 * Finds genomes by key in a generation's list and collects a species' member genomes and their
 * fitness values from it. The lookups rest on the ascending key order that the list takes from the
 * population map. Its entries point into that map, so the list must not outlive those genomes.
 */
#include "neat/speciation/species.h"

#include <algorithm>

namespace neat {

void listGenomes(GenomeMap& population, GenomeList& list) {
    list.clear();
    list.reserve(population.size());
    for (auto& [key, genome] : population) {
        list.emplace_back(key, &genome);
    }
}

GenomeList::const_iterator firstFrom(const GenomeList& list, GenomeKey key) {
    return std::lower_bound(
        list.begin(), list.end(), key,
        [](const GenomeList::value_type& entry, GenomeKey wanted) { return entry.first < wanted; });
}

std::vector<const Genome*> Species::memberGenomes(const GenomeList& population) const {
    // The next member usually lies a few genomes further on; one further
    // away (or behind, or missing) is searched for.
    constexpr int kShortWalk = 8;
    std::vector<const Genome*> genomes;
    genomes.reserve(members.size());
    auto at = population.begin();
    for (GenomeKey member : members) {
        for (int steps = 0; at != population.end() && at->first < member && steps < kShortWalk;
             ++steps) {
            ++at;
        }
        // The search covers the whole list, so a member behind the current position is found too.
        if (at == population.end() || at->first != member) {
            at = firstFrom(population, member);
        }
        // The null keeps the result aligned with `members` by index, which rankByFitness() uses to
        // name a missing genome.
        genomes.push_back(at != population.end() && at->first == member ? at->second : nullptr);
    }
    return genomes;
}

std::vector<double> Species::memberFitnesses(const GenomeList& population) const {
    return fitnessesOf(memberGenomes(population));
}

std::vector<double> Species::fitnessesOf(const std::vector<const Genome*>& genomes) {
    std::vector<double> values;
    values.reserve(genomes.size());
    for (const Genome* genome : genomes) {
        // Skipping shifts later values, so an index here need not match the member's.
        if (genome != nullptr && genome->fitness) {
            values.push_back(*genome->fitness);
        }
    }
    return values;
}

}  // namespace neat
