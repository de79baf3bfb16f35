#pragma once

#include <vector>

#include "neat/config/config.h"
#include "neat/genome/genome.h"

namespace neat {

// A genome's genes copied into contiguous arrays, in key order, for the one
// hot spot of speciation: a population of 10,000 needs tens of thousands of
// distances per generation, and walking two std::maps node by node costs
// several times more than walking two arrays.
struct CompactGenome {
    std::vector<NodeGene> nodes;
    std::vector<ConnectionGene> connections;

    CompactGenome() = default;
    explicit CompactGenome(const Genome& genome);

    // Holds `genome`'s genes instead, in the storage it already has: one
    // CompactGenome serves a whole population without an allocation per genome.
    void assign(const Genome& genome);
};

// Exactly Genome::distance (same terms, same order of summation, so the same
// double), computed on the compact form; a test holds the two together.
double compatibilityDistance(const CompactGenome& a, const CompactGenome& b,
                             const SpeciationConfig& config);

}  // namespace neat
