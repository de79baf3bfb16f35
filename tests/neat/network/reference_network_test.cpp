// The networks against the reference network written from the definitions:
// a formula of the engine that is wrong (a sign, a constant, a missing
// absolute value) makes its node disagree with the definition here, which
// the comparisons to the bit against the engine's own functions cannot see.

#include "neat/network/reference_network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "neat/network/feed_forward_network.h"
#include "neat/node_functions/activation.h"
#include "neat/node_functions/aggregation.h"
#include "random/random_source.h"
#include "test_support.h"

namespace neat {

namespace {

// Rounding apart: the engine's fast exponential and library functions such
// as tanh and expm1 differ from the written-out forms by a few ulps.
void expectWithinRounding(double actual, double expected, const std::string& what) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what;
        return;
    }
    EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::fabs(expected)))
        << what << ": the network gives " << actual << ", the definition " << expected;
}

// Arguments over every piece of every function: both sides of 0 and of the
// corners at +-1, the sigmoid's clamp, softplus's and elu's far ends.
std::vector<double> arguments(RandomSource& random) {
    std::vector<double> xs = {-1000.0, -61.0, -60.0, -45.0, -2.0, -1.0, -0.5, -1e-9, -0.0, 0.0,
                              1e-9,    0.5,   1.0,   2.0,   39.0, 41.0, 60.0, 61.0,  709.0};
    for (int i = 0; i < 200; ++i) {
        xs.push_back(random.gaussian(0.0, 4.0));
    }
    return xs;
}

TEST(ReferenceNetwork, EveryActivationOfTheNetworkIsItsDefinition) {
    const GenomeConfig config = neat_test::handConfig(1, 1);
    RandomSource random(12);
    const std::vector<double> xs = arguments(random);
    for (const Activation activation : allActivations()) {
        // out = activation(0 + 1 * x): the node applies the function alone.
        const Genome genome =
            neat_test::makeGenome(1, {neat_test::node(0, 0.0, activation)}, {{-1, 0, 1.0}});
        FeedForwardNetwork network = FeedForwardNetwork::create(genome, config);
        for (const double x : xs) {
            const double expected = referenceOutputs(genome, 1, {x}, NodeFormulas::Definitions)[0];
            expectWithinRounding(
                network.activate({x})[0], expected,
                std::string(activationName(activation)) + "(" + std::to_string(x) + ")");
        }
    }
}

TEST(ReferenceNetwork, EveryAggregationOfTheNetworkIsItsDefinition) {
    const GenomeConfig config = neat_test::handConfig(3, 1);
    RandomSource random(13);
    for (const Aggregation aggregation : allAggregations()) {
        // out = aggregation(2 x1, -x2, 0.5 x3), bias 0.25, response 1.5.
        const Genome genome = neat_test::makeGenome(
            1, {neat_test::node(0, 0.25, Activation::Identity, aggregation, 1.5)},
            {{-1, 0, 2.0}, {-2, 0, -1.0}, {-3, 0, 0.5}});
        FeedForwardNetwork network = FeedForwardNetwork::create(genome, config);
        for (int sample = 0; sample < 100; ++sample) {
            const std::vector<double> inputs = {
                random.gaussian(0.0, 3.0), random.gaussian(0.0, 3.0), random.gaussian(0.0, 3.0)};
            const double expected =
                referenceOutputs(genome, 1, inputs, NodeFormulas::Definitions)[0];
            expectWithinRounding(network.activate(inputs)[0], expected,
                                 aggregationName(aggregation));
        }
    }
}

}  // namespace

}  // namespace neat
