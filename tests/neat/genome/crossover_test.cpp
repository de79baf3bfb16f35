/*
 * Tests how a child is bred from two parents whose genes partly match. The fixture gives the
 * parents opposite signs in weights and biases, so the origin of an inherited value can be read
 * off the child. From there the tests cover which parent decides the structure, how matching and
 * disabled genes are drawn over many trials, and whether breeding into an already filled genome
 * equals breeding into a new one.
 */
#include <gtest/gtest.h>

#include "neat/genome/genome.h"
#include "random/random_source.h"
#include "test_support.h"

namespace {

using neat::Genome;
using neat_test::makeGenome;
using neat_test::node;

class CrossoverTest : public ::testing::Test {
  protected:
    // fitter: nodes 0, 5; connections -1->0, -1->5, 5->0 (disabled), -2->0
    // other:  nodes 0, 7; connections -1->0, -2->0 (disabled), -1->7, 7->0
    // Matching: node 0; connections -1->0 and -2->0.
    void SetUp() override {
        // Each parent has one disabled connection: 5->0 here is disjoint, while -2->0 in the other
        // parent matches an enabled one here. The two cases are counted separately below.
        fitter = makeGenome(1, {node(0, 1.0, neat::Activation::Tanh), node(5, 2.0)},
                            {{-1, 0, 10.0}, {-1, 5, 11.0}, {5, 0, 12.0, false}, {-2, 0, 13.0}});
        fitter.key = 1;
        fitter.fitness = 3.0;
        other = makeGenome(1, {node(0, -1.0, neat::Activation::Relu), node(7, -2.0)},
                           {{-1, 0, -10.0}, {-2, 0, -13.0, false}, {-1, 7, -11.0}, {7, 0, -12.0}});
        other.key = 2;
        other.fitness = 1.0;
    }

    Genome fitter;
    Genome other;
    neat::GenomeConfig config = neat_test::handConfig(2, 1);
};

TEST_F(CrossoverTest, ChildHasExactlyTheFitterParentsGenes) {
    RandomSource random(1);
    // Fitness, not argument position, must choose the structure, so both orders have to give the
    // same set of genes.
    for (bool fitterFirst : {true, false}) {
        Genome child = fitterFirst ? Genome::crossover(fitter, other, 9, config, random)
                                   : Genome::crossover(other, fitter, 9, config, random);
        EXPECT_EQ(child.key, 9);
        EXPECT_FALSE(child.fitness.has_value());
        ASSERT_EQ(child.nodes.size(), 2u);
        EXPECT_EQ(child.nodes.count(5), 1u);
        EXPECT_EQ(child.nodes.count(7), 0u);
        ASSERT_EQ(child.connections.size(), 4u);
        for (const auto& entry : fitter.connections) {
            EXPECT_EQ(child.connections.count(entry.first), 1u);
        }
        // Disjoint genes are copied from the fitter parent unchanged.
        EXPECT_EQ(child.nodes.at(5), fitter.nodes.at(5));
        // The disabled 5->0 is left out of this comparison, since a gene disabled in a parent may
        // come out enabled in the child.
        EXPECT_EQ(child.connections.at({-1, 5}), fitter.connections.at({-1, 5}));
    }
}

TEST_F(CrossoverTest, MatchingGenesMixParentsAndDisabledGenesMostlyStayDisabled) {
    RandomSource random(2);
    int fromOther = 0;
    int biasFromOther = 0;
    int disabledMatching = 0;
    int disabledDisjoint = 0;
    const int trials = 4000;
    for (int i = 0; i < trials; ++i) {
        Genome child = Genome::crossover(fitter, other, 9, config, random);
        double weight = child.connections.at({-1, 0}).weight;
        ASSERT_TRUE(weight == 10.0 || weight == -10.0);
        // The comparison adds 1 when the weight came from the other parent and 0 when it came from
        // the fitter one.
        fromOther += weight == -10.0;
        double bias = child.nodes.at(0).bias;
        ASSERT_TRUE(bias == 1.0 || bias == -1.0);
        biasFromOther += bias == -1.0;
        EXPECT_TRUE(child.connections.at({-1, 0}).enabled);  // enabled in both
        disabledMatching += !child.connections.at({-2, 0}).enabled;
        disabledDisjoint += !child.connections.at({5, 0}).enabled;
    }
    // With 4000 trials the standard deviation of a share near 0.5 is about 0.008, and near 0.75
    // about 0.007, so these margins are roughly six deviations wide.
    EXPECT_NEAR(fromOther / double(trials), 0.5, 0.05);
    EXPECT_NEAR(biasFromOther / double(trials), 0.5, 0.05);
    EXPECT_NEAR(disabledMatching / double(trials), 0.75, 0.04);
    EXPECT_NEAR(disabledDisjoint / double(trials), 0.75, 0.04);
}

TEST_F(CrossoverTest, EqualFitnessTakesStructureFromParentOne) {
    RandomSource random(3);
    // On a tie the first argument decides. The other parent is passed first, so its node 7 is
    // inherited and node 5 is not.
    other.fitness = fitter.fitness;
    Genome child = Genome::crossover(other, fitter, 9, config, random);
    EXPECT_EQ(child.nodes.count(7), 1u);
    EXPECT_EQ(child.nodes.count(5), 0u);
}

TEST_F(CrossoverTest, ParentWithoutFitnessIsRejected) {
    RandomSource random(4);
    other.fitness.reset();
    EXPECT_THROW(Genome::crossover(fitter, other, 9, config, random), std::invalid_argument);
}

TEST_F(CrossoverTest, ChildMadeInAnUsedGenomeIsTheFreshChild) {
    // Breeding makes children in genomes of an earlier generation: nothing
    // they held may show through, and the draws must be the same.
    for (bool fitterFirst : {true, false}) {
        const Genome& parent1 = fitterFirst ? fitter : other;
        const Genome& parent2 = fitterFirst ? other : fitter;
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            // Both children start from equal seeds, so a difference between them can come only
            // from what the used genome held or from a different number or order of draws.
            RandomSource freshRandom(seed);
            const Genome fresh = Genome::crossover(parent1, parent2, 9, config, freshRandom);
            // Differs from the expected child in output count, key, fitness and streak, and holds
            // extra nodes and connections. Node 0 is shared, so a gene that is overwritten is
            // tested as well as genes that must vanish.
            Genome used = makeGenome(
                2, {node(0, 4.0), node(1, 5.0), node(3, 6.0), node(8, 7.0)},
                {{-2, 3, 1.0}, {-1, 1, 2.0, false}, {3, 0, 3.0}, {8, 1, 4.0}, {-1, 8, 5.0}});
            used.key = 4;
            used.fitness = 8.0;
            used.thresholdStreak = 3;
            RandomSource usedRandom(seed);
            Genome::crossoverInto(used, parent1, parent2, 9, config, usedRandom);
            EXPECT_EQ(used, fresh) << "seed " << seed;
            // Output count and streak are checked by themselves, so the test holds whether or not
            // == compares them.
            EXPECT_EQ(used.numOutputs, fresh.numOutputs);
            EXPECT_EQ(used.thresholdStreak, 0);
            // Equal engine states mean both ways drew the same amount, so whatever is bred next
            // from the same source also stays the same.
            EXPECT_EQ(usedRandom.engine(), freshRandom.engine()) << "seed " << seed;
        }
    }
}

}  // namespace
