#include <gtest/gtest.h>

#include "neat/genome/genome.h"
#include "test_support.h"

namespace {

using neat::Genome;
using neat_test::makeGenome;
using neat_test::node;

neat::SpeciationConfig coefficients(double disjoint, double weight) {
    neat::SpeciationConfig config;
    config.compatibilityDisjointCoefficient = disjoint;
    config.compatibilityWeightCoefficient = weight;
    return config;
}

TEST(DistanceTest, HandComputedExample) {
    // a: nodes 0 (bias 0.5), 3; connections -1->0 (w 1), -1->3 (w 2), 3->0 (w 3)
    // b: nodes 0 (bias 0, relu instead of identity), 4; connections -1->0 (w 0.5), -2->0 (w 1)
    Genome a = makeGenome(1, {node(0, 0.5), node(3)}, {{-1, 0, 1.0}, {-1, 3, 2.0}, {3, 0, 3.0}});
    Genome b = makeGenome(1, {node(0, 0.0, neat::Activation::Relu), node(4)},
                          {{-1, 0, 0.5}, {-2, 0, 1.0}});
    // nodes: unmatched 3 and 4 (2 of max 2 genes); matched node 0 differs by
    //        |0.5 - 0| + activation 1 = 1.5
    // connections: unmatched -1->3, 3->0, -2->0 (3 of max 3); matched -1->0 differs by 0.5
    neat::SpeciationConfig config = coefficients(2.0, 0.5);
    double expected = (2.0 * 2 / 2 + 0.5 * 1.5) + (2.0 * 3 / 3 + 0.5 * 0.5);
    EXPECT_DOUBLE_EQ(a.distance(b, config), expected);
    EXPECT_DOUBLE_EQ(b.distance(a, config), expected);
}

TEST(DistanceTest, MeanOverMatchingGenesAndZeroForIdentical) {
    Genome a = makeGenome(1, {node(0)}, {{-1, 0, 1.0}, {-2, 0, 1.0}, {-3, 0, 1.0}, {-4, 0, 1.0}});
    Genome b = a;
    EXPECT_EQ(a.distance(b, coefficients(1.0, 1.0)), 0.0);
    b.connections.at({-2, 0}).weight = 3.0;  // one of four matching genes differs by 2
    b.key = 5;
    b.fitness = 10.0;  // neither key nor fitness takes part
    EXPECT_DOUBLE_EQ(a.distance(b, coefficients(1.0, 1.0)), 2.0 / 4);
    EXPECT_DOUBLE_EQ(a.distance(b, coefficients(1.0, 3.0)), 3.0 * 2.0 / 4);
    // A disabled flag alone is no difference.
    b.connections.at({-2, 0}).weight = 1.0;
    b.connections.at({-3, 0}).enabled = false;
    EXPECT_EQ(a.distance(b, coefficients(1.0, 1.0)), 0.0);
}

TEST(DistanceTest, GenomesWithoutConnectionsCompareByNodesOnly) {
    Genome a = makeGenome(1, {node(0, 1.0)}, {});
    Genome b = makeGenome(1, {node(0, 1.0), node(2)}, {});
    EXPECT_DOUBLE_EQ(a.distance(b, coefficients(1.0, 1.0)), 1.0 / 2);
}

}  // namespace
