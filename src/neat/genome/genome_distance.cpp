/*
 * Measures how far apart two genomes are by adding a node share and a connection share. Each share
 * walks two gene maps in step, relying on their key order, and combines the portion of unmatched
 * genes with the mean attribute difference of matched ones.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "neat/genome/genome.h"

namespace neat {

namespace {

// Each differing function counts as 1: biases 1.0 and 0.5, equal responses and different
// activations give 1.5.
double attributeDifference(const NodeGene& a, const NodeGene& b) {
    return std::fabs(a.bias - b.bias) + std::fabs(a.response - b.response) +
           (a.activation != b.activation ? 1.0 : 0.0) +
           (a.aggregation != b.aggregation ? 1.0 : 0.0);
}

double attributeDifference(const ConnectionGene& a, const ConnectionGene& b) {
    return std::fabs(a.weight - b.weight);
}

// One gene kind's share: the genes of both, in key order, walked side by side.
template <typename Key, typename Gene>
double geneDistance(const GeneMap<Key, Gene>& a, const GeneMap<Key, Gene>& b,
                    const SpeciationConfig& config) {
    std::size_t unmatched = 0;
    std::size_t matched = 0;
    double differenceSum = 0.0;
    auto left = a.begin();
    auto right = b.begin();
    // The smaller key cannot occur later in the other map, so its gene is unmatched and only its
    // side advances.
    while (left != a.end() && right != b.end()) {
        if (left->first < right->first) {
            ++unmatched;
            ++left;
        } else if (right->first < left->first) {
            ++unmatched;
            ++right;
        } else {
            ++matched;
            differenceSum += attributeDifference(left->second, right->second);
            ++left;
            ++right;
        }
    }
    // The loop ends when one side runs out; what is left on the other is unmatched.
    unmatched +=
        static_cast<std::size_t>(a.end() - left) + static_cast<std::size_t>(b.end() - right);
    double distance = 0.0;
    // Keys 0, 1, 4 against 0, 1, 5, 6 give 2 matched and 3 unmatched, with larger 4. With a
    // disjoint coefficient of 1 the first term is 3 / 4 = 0.75. Two empty maps skip both divisions
    // and give 0.
    const std::size_t larger = std::max(a.size(), b.size());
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

double Genome::distance(const Genome& other, const SpeciationConfig& config) const {
    return geneDistance(nodes, other.nodes, config) +
           geneDistance(connections, other.connections, config);
}

}  // namespace neat
