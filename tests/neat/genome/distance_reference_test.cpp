/*
 * Checks the genome distance against a second, plain implementation of the same formula. The
 * reference merges the sorted genes of two genomes, once for nodes and once for connections, and
 * adds the two shares. The test grows a range of genomes from barely to heavily mutated, adds an
 * empty one, and compares both results for each ordered pair.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "evolution_test_support.h"
#include "neat/genome/genome.h"
#include "neat/genome/innovation_tracker.h"
#include "random/random_source.h"

namespace {

// The distance formula written out plainly, walking both genomes' genes in
// key order with a check at every step, as the yardstick for the engine's
// own walk, which speciation calls tens of thousands of times a generation.
namespace reference {

// A different activation or aggregation counts as a flat 1. Biases 1 and -0.5 with equal responses
// and different activations give 1.5 + 1 = 2.5.
double attributeDifference(const neat::NodeGene& a, const neat::NodeGene& b) {
    return std::fabs(a.bias - b.bias) + std::fabs(a.response - b.response) +
           (a.activation != b.activation ? 1.0 : 0.0) +
           (a.aggregation != b.aggregation ? 1.0 : 0.0);
}

// The enabled flag is deliberately absent: switching a connection off does not move genomes apart.
double attributeDifference(const neat::ConnectionGene& a, const neat::ConnectionGene& b) {
    return std::fabs(a.weight - b.weight);
}

// One gene kind's share of the distance:
//   c_disjoint * unmatched / max(|A|, |B|) + c_weight * mean difference of matched genes,
// each part 0 when its denominator is 0.
template <typename Map>
double geneDistance(const Map& a, const Map& b, const neat::SpeciationConfig& config) {
    std::size_t unmatched = 0;
    std::size_t matched = 0;
    double differenceSum = 0.0;
    auto left = a.begin();
    auto right = b.begin();
    // Runs until both sides are used up, so genes past the end of the shorter map count as
    // unmatched too. Keys {0, 3} against {0, 4} give one match and two unmatched.
    while (left != a.end() || right != b.end()) {
        // The end tests come first, so an iterator at its end is never dereferenced.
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
        // Multiplies before dividing. Another order could round differently, and the test compares
        // without a tolerance.
        distance += config.compatibilityDisjointCoefficient * static_cast<double>(unmatched) /
                    static_cast<double>(larger);
    }
    if (matched > 0) {
        distance +=
            config.compatibilityWeightCoefficient * differenceSum / static_cast<double>(matched);
    }
    return distance;
}

// Nodes and connections are each scaled by their own gene counts before they are added.
double distance(const neat::Genome& a, const neat::Genome& b,
                const neat::SpeciationConfig& config) {
    return geneDistance(a.nodes, b.nodes, config) +
           geneDistance(a.connections, b.connections, config);
}

}  // namespace reference

TEST(GenomeDistance, EqualsTheReferenceFormula) {
    neat::Config config = evolution_test::smallConfig(3, 2, 1);
    config.genome.activation.options = {"sigmoid", "tanh", "relu"};
    config.genome.activation.mutateRate = 0.2;
    // Several options, varied responses and flipped enabled flags make each term of the formula,
    // and the flag it must ignore, occur in the genomes.
    config.genome.aggregation.options = {"sum", "max"};
    config.genome.aggregation.mutateRate = 0.2;
    config.genome.response.initStdev = 0.5;
    config.genome.response.mutateRate = 0.5;
    config.genome.enabledMutateRate = 0.1;
    config.speciation.compatibilityDisjointCoefficient = 1.3;
    config.speciation.compatibilityWeightCoefficient = 0.7;

    RandomSource random(77);
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config.genome);
    std::vector<neat::Genome> genomes;
    for (int key = 0; key < 24; ++key) {
        neat::Genome genome = neat::Genome::createNew(key, config.genome, tracker, random);
        // Genome 0 stays as created and genome 23 gets 23 rounds, which gives both near and
        // distant pairs.
        for (int round = 0; round < key; ++round) {
            genome.mutate(config.genome, tracker, random);
        }
        genomes.push_back(genome);
    }
    genomes.push_back(neat::Genome());  // no genes at all
    genomes.back().numOutputs = 2;

    // 25 x 25 = 625 pairs, including each genome with itself and each pair in both orders.
    for (const neat::Genome& a : genomes) {
        for (const neat::Genome& b : genomes) {
            EXPECT_EQ(a.distance(b, config.speciation),
                      reference::distance(a, b, config.speciation))
                << "genomes " << a.key << " and " << b.key;
        }
    }
}

}  // namespace
