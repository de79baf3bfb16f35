/*
 * Measures how far apart two genomes are, using flat copies of their genes. assign copies the
 * genes in map order; compatibilityDistance then merges the node arrays and the connection arrays
 * separately and adds the two results. The merge works only while both arrays are sorted by gene
 * key.
 */
#include "neat/genome/compact_genome.h"

#include <algorithm>
#include <cmath>

namespace neat {
namespace {

double attributeDifference(const NodeGene& a, const NodeGene& b) {
    // Nodes with biases 0.5 and 0.2 and different activations, otherwise alike, differ by 0.3 + 1
    // = 1.3.
    return std::fabs(a.bias - b.bias) + std::fabs(a.response - b.response) +
           (a.activation != b.activation ? 1.0 : 0.0) +
           (a.aggregation != b.aggregation ? 1.0 : 0.0);
}

double attributeDifference(const ConnectionGene& a, const ConnectionGene& b) {
    // Only the weight counts; whether a connection is enabled makes no difference.
    return std::fabs(a.weight - b.weight);
}

template <typename Gene>
double geneDistance(const std::vector<Gene>& a, const std::vector<Gene>& b,
                    const SpeciationConfig& config) {
    std::size_t unmatched = 0;
    std::size_t matched = 0;
    double differenceSum = 0.0;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].key < b[j].key) {
            ++unmatched;
            ++i;
        } else if (b[j].key < a[i].key) {
            ++unmatched;
            ++j;
        } else {
            ++matched;
            differenceSum += attributeDifference(a[i], b[j]);
            ++i;
            ++j;
        }
    }
    // What remains in the longer-running array has no partner. Keys 1, 2, 4 against 2, 3 give one
    // match (2) and three unmatched (1, 3 and the leftover 4), with 3 as the larger size.
    unmatched += (a.size() - i) + (b.size() - j);
    double distance = 0.0;
    const std::size_t larger = std::max(a.size(), b.size());
    // Both guards avoid a division by zero; two empty arrays are at distance 0.
    if (larger > 0) {
        distance += config.compatibilityDisjointCoefficient * static_cast<double>(unmatched) /
                    static_cast<double>(larger);
    }
    if (matched > 0) {
        distance +=
            config.compatibilityWeightCoefficient * differenceSum / static_cast<double>(matched);
    }
    return distance;
}

}  // namespace

CompactGenome::CompactGenome(const Genome& genome) {
    assign(genome);
}

void CompactGenome::assign(const Genome& genome) {
    nodes.clear();
    nodes.reserve(genome.nodes.size());
    for (const auto& entry : genome.nodes) {
        nodes.push_back(entry.second);
    }
    connections.clear();
    connections.reserve(genome.connections.size());
    for (const auto& entry : genome.connections) {
        connections.push_back(entry.second);
    }
}

double compatibilityDistance(const CompactGenome& a, const CompactGenome& b,
                             const SpeciationConfig& config) {
    return geneDistance(a.nodes, b.nodes, config) +
           geneDistance(a.connections, b.connections, config);
}

}  // namespace neat
