#include "neat/speciation/species.h"

namespace neat {

std::vector<double> Species::memberFitnesses(const GenomeMap& population) const {
    std::vector<double> values;
    values.reserve(members.size());
    for (GenomeKey member : members) {
        const auto found = population.find(member);
        if (found != population.end() && found->second.fitness) {
            values.push_back(*found->second.fitness);
        }
    }
    return values;
}

}  // namespace neat
