/*
 * Tests what a newly created genome contains before it mutates. Each test shapes a configuration,
 * builds an innovation tracker from it and creates genomes with a fixed seed. Together they cover
 * which connections are laid, which keys initial hidden nodes get, and how initial attribute
 * values are drawn, clamped or taken from defaults.
 */
#include <gtest/gtest.h>

#include "neat/genome/genome.h"
#include "neat/genome/innovation_tracker.h"
#include "random/random_source.h"
#include "test_support.h"

namespace {

using neat::ConnectionKey;
using neat::Genome;
using neat::InitialConnection;

TEST(GenomeCreateTest, FullConnectivityWithoutHiddenJoinsEveryInputToEveryOutput) {
    neat::GenomeConfig config = neat_test::handConfig(3, 2);
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config);
    RandomSource random(1);
    Genome genome = Genome::createNew(7, config, tracker, random);
    EXPECT_EQ(genome.key, 7);
    EXPECT_FALSE(genome.fitness.has_value());
    EXPECT_EQ(genome.nodeCount(), 2);
    EXPECT_EQ(genome.hiddenNodeCount(), 0);
    ASSERT_EQ(genome.connectionCount(), 6);
    // Inputs have negative keys and outputs count up from 0. Inputs are no nodes of the genome,
    // hence 2 nodes but 3 x 2 = 6 connections.
    for (int input = -3; input <= -1; ++input) {
        for (int output = 0; output < 2; ++output) {
            EXPECT_EQ(genome.connections.count(ConnectionKey{input, output}), 1u);
        }
    }
    // A broken invariant throws, which fails the test.
    genome.validate(config);
}

TEST(GenomeCreateTest, InitialHiddenNodesShareKeysAcrossGenomesAndSitBetween) {
    neat::GenomeConfig config = neat_test::handConfig(2, 1);
    // Set before the tracker is built from the configuration, so that the tracker can keep the
    // initial hidden keys out of later splits, as the last check demands.
    config.numHidden = 2;
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config);
    RandomSource random(2);
    Genome first = Genome::createNew(1, config, tracker, random);
    Genome second = Genome::createNew(2, config, tracker, random);
    EXPECT_EQ(first.hiddenNodeCount(), 2);
    ASSERT_EQ(first.nodes.size(), second.nodes.size());
    // Both maps iterate in key order, and the sizes were asserted equal first, so b cannot run
    // past its end.
    for (auto a = first.nodes.begin(), b = second.nodes.begin(); a != first.nodes.end(); ++a, ++b) {
        EXPECT_EQ(a->first, b->first);
    }
    // inputs -> hidden and hidden -> output, never input -> output
    EXPECT_EQ(first.connectionCount(), 2 * 2 + 2 * 1);
    for (const auto& entry : first.connections) {
        // A negative input key with output 0 would be a direct connection that bypasses the hidden
        // nodes.
        EXPECT_FALSE(entry.first.input < 0 && entry.first.output == 0);
    }
    // A later split must not reuse an initial hidden key.
    neat::NodeKey split = tracker.nodeKeyForSplit({-1, 0});
    EXPECT_EQ(first.nodes.count(split), 0u);
}

TEST(GenomeCreateTest, PartialAndNoneConnectivity) {
    neat::GenomeConfig config = neat_test::handConfig(10, 10);
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config);
    RandomSource random(3);
    config.initialConnection = InitialConnection::None;
    EXPECT_EQ(Genome::createNew(1, config, tracker, random).connectionCount(), 0);
    config.initialConnection = InitialConnection::Partial;
    config.initialConnectionProbability = 0.3;
    int total = 0;
    for (int i = 0; i < 20; ++i) {
        Genome genome = Genome::createNew(i, config, tracker, random);
        genome.validate(config);
        total += genome.connectionCount();
    }
    // 20 genomes x 100 candidates at 0.3: 600 expected; allow wide statistical room.
    EXPECT_GT(total, 480);
    // The standard deviation of the total is sqrt(2000 x 0.3 x 0.7), about 20, so 120 either way
    // is nearly six deviations.
    EXPECT_LT(total, 720);
}

TEST(GenomeCreateTest, AttributesFollowInitialDistributionAndDefaults) {
    neat::GenomeConfig config = neat_test::handConfig(1, 1);
    config.weight.initMean = 5.0;
    // A deviation of 0 makes the draw equal its mean, which allows exact expectations: the weight
    // is 5, and the bias is drawn as 50 and cut to its maximum of 2.
    config.weight.initStdev = 0.0;
    config.bias.initMean = 50.0;
    config.bias.initStdev = 0.0;
    config.bias.maxValue = 2.0;  // the draw is clamped
    config.activation.defaultValue = "relu";
    config.aggregation.defaultValue = "product";
    config.enabledDefault = false;
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config);
    RandomSource random(4);
    Genome genome = Genome::createNew(1, config, tracker, random);
    const neat::ConnectionGene& connection = genome.connections.at({-1, 0});
    EXPECT_EQ(connection.weight, 5.0);
    EXPECT_FALSE(connection.enabled);
    EXPECT_EQ(genome.nodes.at(0).bias, 2.0);
    EXPECT_EQ(genome.nodes.at(0).activation, neat::Activation::Relu);
    EXPECT_EQ(genome.nodes.at(0).aggregation, neat::Aggregation::Product);
}

}  // namespace
