/*
 * Exercises `padToUnion` from both sides: genome sets it must accept and sets it must refuse. The
 * first test breeds families of mutated kin, pads each family and, where that succeeds, compares
 * plans and outputs of every padded genome with those of its original. The second runs hand-built
 * sets through the same call and expects false. Both pass genomes as borrowed pointers, so the
 * vector that owns them has to stay alive and unchanged during the call.
 */
#include "neat/network/shape_union.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "neat/genome/innovation_tracker.h"
#include "neat/network/feed_forward_network.h"
#include "neat/network/network_plan.h"
#include "random/random_source.h"
#include "test_support.h"

// Genomes of different shapes padded to one: the padded networks must share
// a shape and decide exactly as their own networks do.
namespace {

using neat::Activation;
using neat::Aggregation;
using neat::Genome;
using neat_test::Link;
using neat_test::makeGenome;
using neat_test::node;

// The pointers lead into the caller's vector and keep its order, which lets results be matched to
// genomes by index. Growing or destroying that vector leaves them dangling.
std::vector<const Genome*> pointers(const std::vector<Genome>& genomes) {
    std::vector<const Genome*> list;
    for (const Genome& genome : genomes) {
        list.push_back(&genome);
    }
    return list;
}

TEST(ShapeUnion, PaddedKinShareAShapeAndComputeTheirOwnOutputs) {
    neat::GenomeConfig config = neat_test::busyMutationConfig(4, 2, true);
    // Sigmoid and sum alone, since a relu node or a product node is among the cases that the
    // refusal test below expects to be turned down.
    config.activation = {"sigmoid", {"sigmoid"}, 0.0};
    config.aggregation = {"sum", {"sum"}, 0.0};
    config.numHidden = 2;
    // Structure grows at the game's pace: faster, kin links cross into
    // cycles so often that few families could be padded.
    config.nodeAddProbability = 0.2;
    config.connectionAddProbability = 0.3;
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config);
    // One generator drives creation, mutation and the sampled inputs, so an extra draw anywhere
    // changes all later families and with them the two counts checked at the end.
    RandomSource random(77);
    int padded = 0;
    int grown = 0;
    for (int family = 0; family < 20; ++family) {
        // One ancestor, and kin a few mutations away from it.
        const Genome ancestor = Genome::createNew(family * 100, config, tracker, random);
        std::vector<Genome> kin;
        for (int i = 0; i < 8; ++i) {
            Genome child = ancestor;
            // Keys stay distinct across families: family 3 has ancestor 300 and kin 301 to 308.
            child.key = family * 100 + i + 1;
            // The eight kin get 1, 2, 3, 1, 2, 3, 1 and 2 rounds, so they lie at different
            // distances from the ancestor.
            for (int round = 0; round < i % 3 + 1; ++round) {
                child.mutate(config, tracker, random);
            }
            kin.push_back(child);
        }
        std::vector<Genome> union_;
        if (!neat::padToUnion(pointers(kin), union_)) {
            continue;  // kin whose links cross into a cycle
        }
        ++padded;
        ASSERT_EQ(union_.size(), kin.size());
        neat::NetworkPlan first;
        // The first padded genome serves as the yardstick: if each plan has its shape, the whole
        // family shares one.
        neat::planNetwork(union_[0], config, first);
        for (std::size_t i = 0; i < kin.size(); ++i) {
            EXPECT_EQ(union_[i].key, kin[i].key);
            neat::NetworkPlan plan;
            neat::planNetwork(union_[i], config, plan);
            ASSERT_TRUE(neat::sameShape(first, plan)) << "family " << family << " genome " << i;
            // Counts genomes whose padded form holds more connections than they had enabled, which
            // shows that padding really added something.
            grown += union_[i].connectionCount() > kin[i].enabledConnectionCount() ? 1 : 0;
            neat::FeedForwardNetwork own = neat::FeedForwardNetwork::create(kin[i], config);
            neat::FeedForwardNetwork wide = neat::FeedForwardNetwork::create(union_[i], config);
            for (int sample = 0; sample < 20; ++sample) {
                std::vector<double> inputs;
                for (int input = 0; input < 4; ++input) {
                    // Sample 0 leaves only the biases to act, sample 1 feeds 1e300, -1e300, 1e300,
                    // -1e300 to push the sums to extremes, and the other 18 are ordinary random
                    // values.
                    inputs.push_back(sample == 0   ? 0.0
                                     : sample == 1 ? 1e300 * (input % 2 == 0 ? 1 : -1)
                                                   : random.gaussian(0.0, 3.0));
                }
                const neat::NetworkOutputs expected = own.activate(inputs);
                const neat::NetworkOutputs actual = wide.activate(inputs);
                for (std::size_t o = 0; o < expected.size(); ++o) {
                    // Equal as numbers: a zero may change its sign, nothing else.
                    ASSERT_FALSE(std::isnan(actual[o]));
                    ASSERT_EQ(actual[o], expected[o])
                        << "family " << family << " genome " << i << " sample " << sample;
                }
            }
        }
    }
    // Refused families are skipped without failing, so these floors keep the test from passing on
    // nothing: at least 11 of 20 families padded and 21 genomes enlarged.
    EXPECT_GT(padded, 10);
    EXPECT_GT(grown, 20);
}

struct Refusal {
    const char* name;
    std::vector<Genome> genomes;
};

// In each case the first genome can be padded alone, so the refusal must come from adding the
// second.
std::vector<Refusal> refusals() {
    const Genome plain =
        makeGenome(1, {node(0, 0.1, Activation::Sigmoid), node(5, 0.2, Activation::Sigmoid)},
                   {{-1, 5, 1.0}, {5, 0, 2.0}});
    // Cases with a relu or product node put it on key 6, which `plain` lacks; on key 5 it would
    // also clash with the sigmoid there and blur the reason. In the last case both genomes are
    // acyclic chains, but 5 -> 6 from one and 6 -> 5 from the other form a loop once united.
    return {
        {"activations_differ_on_one_node",
         {plain, makeGenome(1, {node(0, 0.1, Activation::Sigmoid), node(5, 0.2, Activation::Tanh)},
                            {{-2, 5, 1.0}, {5, 0, 1.0}})}},
        {"an_unbounded_activation",
         {plain, makeGenome(1, {node(0, 0.1, Activation::Sigmoid), node(6, 0.0, Activation::Relu)},
                            {{-1, 6, 1.0}, {6, 0, 1.0}})}},
        {"an_aggregation_other_than_sum",
         {plain, makeGenome(1,
                            {node(0, 0.1, Activation::Sigmoid),
                             node(6, 0.0, Activation::Sigmoid, Aggregation::Product)},
                            {{-1, 6, 1.0}, {6, 0, 1.0}})}},
        {"a_genome_without_an_enabled_link",
         {plain, makeGenome(1, {node(0, 0.1, Activation::Sigmoid)}, {{-1, 0, 1.0, false}})}},
        {"links_that_close_a_cycle_together",
         {makeGenome(1,
                     {node(0, 0.0, Activation::Sigmoid), node(5, 0.0, Activation::Sigmoid),
                      node(6, 0.0, Activation::Sigmoid)},
                     {{-1, 5, 1.0}, {5, 6, 1.0}, {6, 0, 1.0}}),
          makeGenome(1,
                     {node(0, 0.0, Activation::Sigmoid), node(5, 0.0, Activation::Sigmoid),
                      node(6, 0.0, Activation::Sigmoid)},
                     {{-1, 6, 1.0}, {6, 5, 1.0}, {5, 0, 1.0}})}},
    };
}

TEST(ShapeUnion, RefusesWherePaddingCouldChangeAValueOrMakesNoNetwork) {
    // Only the return value is checked here; the contents left by one call are not read before the
    // next.
    std::vector<Genome> padded;
    for (const Refusal& refusal : refusals()) {
        EXPECT_FALSE(neat::padToUnion(pointers(refusal.genomes), padded)) << refusal.name;
        // The first genome of every case is a network of its own shape.
        EXPECT_TRUE(neat::padToUnion({&refusal.genomes.front()}, padded)) << refusal.name;
    }
}

}  // namespace
