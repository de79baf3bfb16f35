#include "neat/speciation/species.h"

namespace neat {

std::vector<const Genome*> Species::memberGenomes(const GenomeMap& population) const {
    // The next member usually lies a few genomes further on; one further
    // away (or behind, or missing) is looked up.
    constexpr int kShortWalk = 8;
    std::vector<const Genome*> genomes;
    genomes.reserve(members.size());
    auto at = population.begin();
    for (GenomeKey member : members) {
        for (int steps = 0; at != population.end() && at->first < member && steps < kShortWalk;
             ++steps) {
            ++at;
        }
        if (at == population.end() || at->first != member) {
            at = population.lower_bound(member);
        }
        genomes.push_back(at != population.end() && at->first == member ? &at->second : nullptr);
    }
    return genomes;
}

std::vector<double> Species::memberFitnesses(const GenomeMap& population) const {
    return fitnessesOf(memberGenomes(population));
}

std::vector<double> Species::fitnessesOf(const std::vector<const Genome*>& genomes) {
    std::vector<double> values;
    values.reserve(genomes.size());
    for (const Genome* genome : genomes) {
        if (genome != nullptr && genome->fitness) {
            values.push_back(*genome->fitness);
        }
    }
    return values;
}

}  // namespace neat
