/*
 * Tests mutation of structure and attributes. Long random runs check that genomes stay valid and
 * can still be turned into networks, in feed-forward and recurrent mode. Small hand-built genomes
 * then pin down single mutations: what a split leaves behind, when a mutation must refuse, when
 * adding connections runs out, what goes with a deleted node and how far weights may move. A
 * structural mutation reports through its return value whether it changed the genome, and several
 * tests rely on that.
 */
#include <gtest/gtest.h>

#include "neat/genome/genome.h"
#include "neat/genome/innovation_tracker.h"
#include "neat/network/feed_forward_network.h"
#include "neat/network/recurrent_network.h"
#include "random/random_source.h"
#include "test_support.h"

namespace {

using neat::ConnectionKey;
using neat::Genome;
using neat_test::makeGenome;
using neat_test::node;

TEST(GenomeMutationTest, ManyRandomMutationsKeepEveryInvariant) {
    for (bool feedForward : {true, false}) {
        neat::GenomeConfig config = neat_test::busyMutationConfig(3, 2, feedForward);
        config.numHidden = 1;
        neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config);
        RandomSource random(feedForward ? 11 : 12);
        // The tracker and the random source are shared by the 20 genomes of a mode, so later
        // genomes meet a tracker that has already handed out many keys.
        for (int genomeIndex = 0; genomeIndex < 20; ++genomeIndex) {
            Genome genome = Genome::createNew(genomeIndex, config, tracker, random);
            for (int round = 0; round < 150; ++round) {
                // Begins a new tracker generation at rounds 0, 10, 20 and so on, so mutations are
                // tested both within a generation and across its boundary.
                if (round % 10 == 0) {
                    tracker.startGeneration();
                }
                genome.mutate(config, tracker, random);
                ASSERT_NO_THROW(genome.validate(config)) << "round " << round;
                for (const auto& entry : genome.connections) {
                    ASSERT_GE(entry.first.output, 0) << "an input became a target";
                }
                if (feedForward) {
                    // A separate search for cycles, so the feed-forward rule does not rest on
                    // validate alone.
                    ASSERT_FALSE(neat_test::hasCycleSlow(genome)) << "round " << round;
                    ASSERT_NO_THROW(neat::FeedForwardNetwork::create(genome, config));
                } else {
                    ASSERT_NO_THROW(neat::RecurrentNetwork::create(genome, config))
                        << "round " << round;
                }
            }
        }
    }
}

TEST(GenomeMutationTest, RecurrentModeMayCloseCycles) {
    // Guards against the feed-forward rule leaking into recurrent mode.
    neat::GenomeConfig config = neat_test::busyMutationConfig(2, 1, false);
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config);
    RandomSource random(5);
    bool sawCycle = false;
    // Closing a cycle is a matter of chance, so up to 20 genomes get 50 rounds each, and the first
    // cycle found ends the search.
    for (int attempt = 0; attempt < 20 && !sawCycle; ++attempt) {
        Genome genome = Genome::createNew(attempt, config, tracker, random);
        for (int round = 0; round < 50; ++round) {
            genome.mutate(config, tracker, random);
        }
        sawCycle = neat_test::hasCycleSlow(genome);
    }
    EXPECT_TRUE(sawCycle);
}

TEST(GenomeMutationTest, AddNodeSplitKeepsTheWeightProductAndTheOutput) {
    neat::GenomeConfig config = neat_test::handConfig(1, 1);
    Genome genome = makeGenome(1, {node(0, 0.25)}, {{-1, 0, -1.75}});
    // Built and evaluated before the mutation, since the expected output must come from the
    // unsplit genome.
    neat::FeedForwardNetwork before = neat::FeedForwardNetwork::create(genome, config);
    double expected = before.activate({0.8})[0];

    // Key 0 belongs to the output, so new nodes are numbered from 1.
    neat::InnovationTracker tracker(1);
    RandomSource random(6);
    ASSERT_TRUE(genome.mutateAddNode(config, tracker, random));
    genome.validate(config);
    ASSERT_EQ(genome.nodeCount(), 2);
    // Nodes are sorted by key and the new key is above 0, so the last node is the added one.
    neat::NodeKey added = genome.nodes.rbegin()->first;
    EXPECT_GE(added, 1);
    // The split connection is kept but disabled; were it still enabled, the signal would reach the
    // output twice.
    EXPECT_FALSE(genome.connections.at({-1, 0}).enabled);
    const neat::ConnectionGene& into = genome.connections.at({-1, added});
    const neat::ConnectionGene& outOf = genome.connections.at({added, 0});
    EXPECT_TRUE(into.enabled);
    EXPECT_TRUE(outOf.enabled);
    EXPECT_EQ(into.weight, 1.0);
    EXPECT_EQ(into.weight * outOf.weight, -1.75);
    EXPECT_EQ(genome.nodes.at(added).bias, 0.0);
    EXPECT_EQ(genome.nodes.at(added).response, 1.0);

    neat::FeedForwardNetwork after = neat::FeedForwardNetwork::create(genome, config);
    // Exact equality is possible because the new node adds no rounding: 0.8 x 1 + 0 passes through
    // as 0.8, then 0.8 x -1.75 + 0.25 gives about -1.15 as before.
    EXPECT_EQ(after.activate({0.8})[0], expected);
}

TEST(GenomeMutationTest, ImpossibleStructuralMutationsReportAndChangeNothing) {
    neat::GenomeConfig config = neat_test::handConfig(1, 1);
    neat::InnovationTracker tracker(1);
    RandomSource random(7);

    Genome bare = makeGenome(1, {node(0)}, {});
    // Returning false is not enough: the copy shows that a refused mutation left the genome as it
    // was.
    const Genome bareCopy = bare;
    EXPECT_FALSE(bare.mutateAddNode(config, tracker, random));  // nothing to split
    EXPECT_FALSE(bare.mutateDeleteNode(random));                // no hidden node
    EXPECT_FALSE(bare.mutateDeleteConnection(random));
    EXPECT_EQ(bare, bareCopy);

    Genome disabledOnly = makeGenome(1, {node(0)}, {{-1, 0, 1.0, false}});
    const Genome disabledCopy = disabledOnly;
    // A disabled connection is no candidate for a split, so this counts as nothing to split.
    EXPECT_FALSE(disabledOnly.mutateAddNode(config, tracker, random));
    EXPECT_EQ(disabledOnly, disabledCopy);

    // Feed-forward and complete: -1->0, -1->5, 5->0; 0->5 would be a cycle.
    Genome full = makeGenome(1, {node(0), node(5)}, {{-1, 0, 1.0}, {-1, 5, 1.0}, {5, 0, 1.0}});
    const Genome fullCopy = full;
    EXPECT_FALSE(full.mutateAddConnection(config, random));
    EXPECT_EQ(full, fullCopy);
}

TEST(GenomeMutationTest, AddConnectionSaturatesToACompleteAcyclicOrder) {
    // Two inputs and three non-input nodes: a maximal acyclic graph orders the
    // three nodes totally (3 connections) and feeds each from both inputs (6).
    neat::GenomeConfig config = neat_test::handConfig(2, 1);
    // One of the nine connections is already there, so eight additions should succeed before the
    // mutation refuses. It also settles that node 4 comes before node 9.
    Genome genome = makeGenome(1, {node(0), node(4), node(9)}, {{4, 9, 0.5}});
    RandomSource random(8);
    int added = 0;
    while (genome.mutateAddConnection(config, random)) {
        // The cap ends the test if the mutation keeps reporting success without ever filling up.
        ASSERT_LT(++added, 100);
    }
    EXPECT_EQ(genome.connectionCount(), 9);
    EXPECT_FALSE(neat_test::hasCycleSlow(genome));
    genome.validate(config);
}

TEST(GenomeMutationTest, AddConnectionNeverDuplicatesADisabledConnection) {
    neat::GenomeConfig config = neat_test::handConfig(1, 1);
    Genome genome = makeGenome(1, {node(0)}, {{-1, 0, 2.0, false}});
    RandomSource random(9);
    // The pair -1->0 is taken even while disabled, and 0->0 would be a cycle, so nothing is left
    // to add. The existing connection is not switched back on either.
    EXPECT_FALSE(genome.mutateAddConnection(config, random));
    EXPECT_FALSE(genome.connections.at({-1, 0}).enabled);
}

TEST(GenomeMutationTest, DeleteNodeTakesItsConnectionsAndSparesOutputs) {
    // With two outputs, keys 0 and 1 are outputs and 6 is the one hidden node, so the random
    // choice has a single candidate.
    Genome genome =
        makeGenome(2, {node(0), node(1), node(6)},
                   {{-1, 6, 1.0}, {6, 0, 1.0}, {6, 1, 1.0, false}, {-1, 1, 1.0}, {-2, 0, 1.0}});
    RandomSource random(10);
    ASSERT_TRUE(genome.mutateDeleteNode(random));
    EXPECT_EQ(genome.nodes.count(6), 0u);
    EXPECT_EQ(genome.nodeCount(), 2);
    // Three connections touch node 6, the disabled one included, and go with it; -1->1 and -2->0
    // remain.
    EXPECT_EQ(genome.connectionCount(), 2);
    // Just outputs are left, and these may not be deleted.
    EXPECT_FALSE(genome.mutateDeleteNode(random));
    EXPECT_EQ(genome.nodeCount(), 2);
}

TEST(GenomeMutationTest, AttributeMutationRespectsRatesAndRange) {
    neat::GenomeConfig config = neat_test::handConfig(1, 1);
    config.weight = {0.0, 1.0, -1.0, 1.0, 10.0, 1.0, 0.0};  // always perturb, strongly
    Genome genome = makeGenome(1, {node(0, 0.5)}, {{-1, 0, 0.0}});
    RandomSource random(13);
    bool sawMin = false;
    bool sawMax = false;
    for (int i = 0; i < 200; ++i) {
        genome.mutateAttributes(config, random);
        double weight = genome.connections.at({-1, 0}).weight;
        ASSERT_GE(weight, -1.0);
        ASSERT_LE(weight, 1.0);
        // A weight pushed past a bound is clamped to exactly that bound, so == is reliable here.
        // Each call starts from the weight the last one left.
        sawMin = sawMin || weight == -1.0;
        sawMax = sawMax || weight == 1.0;
    }
    EXPECT_TRUE(sawMin && sawMax) << "perturbations of power 10 must hit both bounds";
    // Rates of 0 leave the value alone.
    config.bias.mutateRate = 0.0;
    config.bias.replaceRate = 0.0;
    // Read after the loop, because the earlier calls ran before the bias rates were set to 0.
    double bias = genome.nodes.at(0).bias;
    genome.mutateAttributes(config, random);
    EXPECT_EQ(genome.nodes.at(0).bias, bias);
}

}  // namespace
