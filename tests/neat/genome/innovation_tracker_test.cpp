/*
 * Checks how InnovationTracker hands out node keys when connections are split. Within one
 * generation the same split gives the same key, so equal mutations in different genomes line up
 * gene by gene; startGeneration() ends that, and later splits get keys not used before. The tests
 * reach the tracker through Genome::mutateAddNode or ask it directly.
 */
#include <gtest/gtest.h>

#include <set>

#include "neat/genome/genome.h"
#include "neat/genome/innovation_tracker.h"
#include "random/random_source.h"
#include "test_support.h"

namespace {

using neat::Genome;
using neat_test::makeGenome;
using neat_test::node;

// With a single enabled connection the split has no choice to make.
Genome singleConnection(int key) {
    Genome genome = makeGenome(1, {node(0)}, {{-1, 0, 0.5}, {-2, 0, 0.5, false}});
    genome.key = key;
    return genome;
}

// Drops weights and enabled flags, so two genomes compare equal here when they have the same
// connections.
std::set<neat::ConnectionKey> connectionKeys(const Genome& genome) {
    std::set<neat::ConnectionKey> keys;
    for (const auto& entry : genome.connections) {
        keys.insert(entry.first);
    }
    return keys;
}

TEST(InnovationTrackerTest, SameSplitInOneGenerationGetsSameGenes) {
    neat::GenomeConfig config = neat_test::handConfig(2, 1);
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config);
    RandomSource random(1);
    Genome first = singleConnection(1);
    Genome second = singleConnection(2);
    ASSERT_TRUE(first.mutateAddNode(config, tracker, random));
    ASSERT_TRUE(second.mutateAddNode(config, tracker, random));
    // The node map is ordered by key and the only other node is output 0, so its last entry is the
    // node just added.
    EXPECT_EQ(first.nodes.rbegin()->first, second.nodes.rbegin()->first);
    EXPECT_EQ(connectionKeys(first), connectionKeys(second));
    EXPECT_EQ(first.distance(second, neat::SpeciationConfig{}), 0.0);
}

TEST(InnovationTrackerTest, NewGenerationGivesFreshKeysThatAreNeverReused) {
    neat::GenomeConfig config = neat_test::handConfig(2, 1);
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config);
    RandomSource random(2);
    std::set<neat::NodeKey> handedOut;
    for (int generation = 0; generation < 5; ++generation) {
        // Every round splits the same connection, -1 to 0, so without this call the tracker would
        // hand out the first round's key again.
        tracker.startGeneration();
        Genome genome = singleConnection(generation);
        ASSERT_TRUE(genome.mutateAddNode(config, tracker, random));
        neat::NodeKey added = genome.nodes.rbegin()->first;
        // Keys below numOutputs belong to the outputs.
        EXPECT_GE(added, config.numOutputs);
        EXPECT_TRUE(handedOut.insert(added).second) << "key " << added << " reused";
    }
    // A key asked for directly must also differ from those the splits received.
    EXPECT_TRUE(handedOut.insert(tracker.freshNodeKey()).second);
}

TEST(InnovationTrackerTest, DifferentSplitsDiffer) {
    neat::InnovationTracker tracker(3);
    neat::NodeKey a = tracker.nodeKeyForSplit({-1, 0});
    neat::NodeKey b = tracker.nodeKeyForSplit({-2, 0});
    EXPECT_NE(a, b);
    // Asked again after another split came in between, the first split still has its key.
    EXPECT_EQ(tracker.nodeKeyForSplit({-1, 0}), a);
    EXPECT_GE(std::min(a, b), 3);
}

TEST(InnovationTrackerTest, GenomeThatAlreadyHoldsTheSplitNodeGetsAFreshOne) {
    // The same genome splitting the same connection twice in one generation
    // (after re-enabling it) must not merge two different nodes into one key.
    neat::GenomeConfig config = neat_test::handConfig(2, 1);
    // Starts at 1 because key 0 is the output node.
    neat::InnovationTracker tracker(1);
    RandomSource random(3);
    Genome genome = singleConnection(1);
    ASSERT_TRUE(genome.mutateAddNode(config, tracker, random));
    // Makes -1 to 0 the only enabled connection again, so the second call has to repeat the first
    // split.
    genome.connections.at({-1, 0}).enabled = true;
    for (auto& entry : genome.connections) {
        if (entry.first != neat::ConnectionKey{-1, 0}) {
            entry.second.enabled = false;
        }
    }
    ASSERT_TRUE(genome.mutateAddNode(config, tracker, random));
    // Reusing the first split's key would leave one hidden node instead of two.
    EXPECT_EQ(genome.hiddenNodeCount(), 2);
    genome.validate(config);
}

TEST(InnovationTrackerTest, RejectsNegativeStart) {
    // Negative keys stand for inputs, so counting cannot start there.
    EXPECT_THROW(neat::InnovationTracker(-1), std::invalid_argument);
}

}  // namespace
