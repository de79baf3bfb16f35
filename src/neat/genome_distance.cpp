/*
 * Measures how far apart two genomes are, as the sum of a share for nodes and a share for
 * connections. Each share pairs genes by key and combines the portion without a partner with the
 * mean attribute difference of the pairs.
 */
#include <algorithm>
#include <cmath>

#include "neat/genome.h"

namespace neat {

namespace {

double attributeDifference(const NodeGene& a, const NodeGene& b) {
    // A differing function adds a flat 1, on the same scale as a bias gap of 1.
    return std::fabs(a.bias - b.bias) + std::fabs(a.response - b.response) +
           (a.activation != b.activation ? 1.0 : 0.0) +
           (a.aggregation != b.aggregation ? 1.0 : 0.0);
}

double attributeDifference(const ConnectionGene& a, const ConnectionGene& b) {
    // Only weights count; whether a connection is enabled has no effect on the distance.
    return std::fabs(a.weight - b.weight);
}

// One gene kind's share of the distance:
//   c_disjoint * unmatched / max(|A|, |B|) + c_weight * mean difference of matched genes,
// each part 0 when its denominator is 0.
template <typename Map>
double geneDistance(const Map& a, const Map& b, const SpeciationConfig& config) {
    std::size_t unmatched = 0;
    std::size_t matched = 0;
    double differenceSum = 0.0;
    auto left = a.begin();
    auto right = b.begin();
    // Walks both maps in step, which requires them to iterate in ascending key order. Keys {0, 1,
    // 3} and {0, 2, 3} give two matched and two unmatched, so the disjoint part is the coefficient
    // times 2/3.
    while (left != a.end() || right != b.end()) {
        if (right == b.end() || (left != a.end() && left->first < right->first)) {
            ++unmatched;
            ++left;
        } else if (left == a.end() || right->first < left->first) {
            ++unmatched;
            ++right;
        } else {
            ++matched;
            differenceSum += attributeDifference(left->second, right->second);
            ++left;
            ++right;
        }
    }
    double distance = 0.0;
    std::size_t larger = std::max(a.size(), b.size());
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
