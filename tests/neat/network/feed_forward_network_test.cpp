/*
 * Checks FeedForwardNetwork, which create() builds from a genome and a configuration and
 * activate() then runs on one set of inputs. Small hand-made genomes have outputs worked out on
 * paper, while random ones are held against a reference evaluation or against a second network
 * that must behave the same. Because activate() leaves its results inside the network, the later
 * tests also check that copies and moved networks keep values of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "neat/genome/innovation_tracker.h"
#include "neat/network/feed_forward_network.h"
#include "neat/node_functions/sigmoid.h"
#include "random/random_source.h"
#include "test_support.h"

namespace {

using neat::Activation;
using neat::Aggregation;
using neat::FeedForwardNetwork;
using neat::Genome;
using neat_test::makeGenome;
using neat_test::node;

TEST(FeedForwardNetworkTest, WeightedSumThroughHiddenNode) {
    // out0 = 0.5 + 2*x1 - x2 + 3*h, h = relu(-1 + x1 + x2)
    neat::GenomeConfig config = neat_test::handConfig(2, 1);
    Genome genome =
        makeGenome(1, {node(0, 0.5), node(4, -1.0, Activation::Relu)},
                   {{-1, 0, 2.0}, {-2, 0, -1.0}, {-1, 4, 1.0}, {-2, 4, 1.0}, {4, 0, 3.0}});
    FeedForwardNetwork network = FeedForwardNetwork::create(genome, config);
    // Here h = relu(-1 + 1 + 2) = 2, so the output is 0.5 + 2 - 2 + 6 = 6.5.
    EXPECT_DOUBLE_EQ(network.activate({1.0, 2.0})[0], 0.5 + 2 - 2 + 3 * 2);
    // The hidden sum is -1 + 0.25 + 0.25 = -0.5, which relu cuts to 0, leaving 0.75.
    EXPECT_DOUBLE_EQ(network.activate({0.25, 0.25})[0], 0.5 + 0.5 - 0.25 + 0);
}

// A viewer of the network at work reads every node's value of the last
// activate() by key; both evaluation paths (runs of mixed functions, and the
// node groups of an all-sigmoid network) must leave them where valueKeys()
// says, and a network without connections its outputs in lastOutputs().
TEST(FeedForwardNetworkTest, ValuesOfTheLastActivationAreReadByKey) {
    neat::GenomeConfig config = neat_test::handConfig(2, 1);
    // Finds a node's value through its position in the key list, since keys and values run in
    // parallel. It uses ADD_FAILURE, which records the failure and goes on, because FAIL would
    // return without a value and does not compile in a function that returns a double.
    const auto value = [](const FeedForwardNetwork& network, const std::vector<neat::NodeKey>& keys,
                          neat::NodeKey key) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == key) {
                return network.values()[i];
            }
        }
        ADD_FAILURE() << "no value for node " << key;
        return 0.0;
    };
    // h4 = relu(-1 + x1 + x2), out = 0.5 + 2*x1 + 3*h4; node 7 leads nowhere.
    Genome mixed =
        makeGenome(1, {node(0, 0.5), node(4, -1.0, Activation::Relu), node(7, 1.0)},
                   {{-1, 0, 2.0}, {-1, 4, 1.0}, {-2, 4, 1.0}, {4, 0, 3.0}, {-2, 7, 1.0}});
    FeedForwardNetwork network = FeedForwardNetwork::create(mixed, config);
    const std::vector<neat::NodeKey> keys = FeedForwardNetwork::valueKeys(mixed, config);
    // The inputs come first, then the nodes in an order that lets each read finished values: 4
    // before 0, although its key is higher. Node 7 reaches no output, so it is not evaluated and
    // has no entry.
    EXPECT_EQ(keys, (std::vector<neat::NodeKey>{-1, -2, 4, 0}));
    network.activate({1.0, 2.0});
    // Stops the test on a mismatch, since the lookups below index values() with positions taken
    // from keys.
    ASSERT_EQ(network.values().size(), keys.size());
    EXPECT_DOUBLE_EQ(value(network, keys, -1), 1.0);
    EXPECT_DOUBLE_EQ(value(network, keys, -2), 2.0);
    EXPECT_DOUBLE_EQ(value(network, keys, 4), 2.0);
    EXPECT_DOUBLE_EQ(value(network, keys, 0), 0.5 + 2.0 + 6.0);
    EXPECT_DOUBLE_EQ(network.lastOutputs()[0], 0.5 + 2.0 + 6.0);

    // Sum and sigmoid throughout: evaluated in node groups.
    Genome sigmoids =
        makeGenome(1,
                   {node(0, 0.1, Activation::Sigmoid), node(3, -0.2, Activation::Sigmoid),
                    node(5, 0.3, Activation::Sigmoid)},
                   {{-1, 3, 1.5}, {-2, 5, -0.5}, {3, 0, 2.0}, {5, 0, -1.0}});
    FeedForwardNetwork grouped = FeedForwardNetwork::create(sigmoids, config);
    const std::vector<neat::NodeKey> groupedKeys = FeedForwardNetwork::valueKeys(sigmoids, config);
    grouped.activate({0.4, -0.7});
    // The expected values are built layer by layer: h3 is the sigmoid of -0.2 + 0.6 = 0.4 and h5
    // that of 0.3 + 0.35 = 0.65, and the output below combines both with its own bias.
    const double h3 = neat::sigmoid(-0.2 + 1.5 * 0.4);
    const double h5 = neat::sigmoid(0.3 - 0.5 * -0.7);
    EXPECT_DOUBLE_EQ(value(grouped, groupedKeys, 3), h3);
    EXPECT_DOUBLE_EQ(value(grouped, groupedKeys, 5), h5);
    EXPECT_DOUBLE_EQ(value(grouped, groupedKeys, 0), neat::sigmoid(0.1 + 2.0 * h3 - h5));
    EXPECT_DOUBLE_EQ(grouped.lastOutputs()[0], value(grouped, groupedKeys, 0));

    // The only connection is disabled, so the output is its bias alone, whatever the inputs. The
    // key list still names both inputs and the output.
    Genome unconnected = makeGenome(1, {node(0, 0.75)}, {{-1, 0, 1.0, false}});
    FeedForwardNetwork bare = FeedForwardNetwork::create(unconnected, config);
    EXPECT_EQ(FeedForwardNetwork::valueKeys(unconnected, config),
              (std::vector<neat::NodeKey>{-1, -2, 0}));
    bare.activate({5.0, 6.0});
    EXPECT_DOUBLE_EQ(bare.lastOutputs()[0], 0.75);
}

TEST(FeedForwardNetworkTest, DisabledAndDeadEndPartsDoNotCount) {
    neat::GenomeConfig config = neat_test::handConfig(2, 2);
    // 9 leads nowhere; 8 reaches output 1 only through a disabled connection;
    // 6 has no inputs but feeds output 0, so it contributes tanh(its bias).
    Genome genome = makeGenome(
        2, {node(0), node(1, 0.25), node(6, 0.5, Activation::Tanh), node(8, 7.0), node(9, 1.0)},
        {{-1, 0, 1.0},
         {6, 0, 2.0},
         {-2, 9, 5.0},
         {0, 9, 1.0},
         {-2, 8, 1.0},
         {8, 1, 1.0, false},
         {-2, 1, 1.0, false}});
    FeedForwardNetwork network = FeedForwardNetwork::create(genome, config);
    // The second input is large on purpose: it reaches only node 9, node 8 and a disabled
    // connection, so a part that should not count would shift an output by far more than rounding.
    const neat::NetworkOutputs out = network.activate({3.0, 100.0});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_DOUBLE_EQ(out[0], 3.0 + 2.0 * std::tanh(0.5));
    EXPECT_DOUBLE_EQ(out[1], 0.25);                     // no enabled input: activation(bias)
    EXPECT_EQ(network.evaluatedNodeCount(), 3u);        // 0, 1 and 6
    EXPECT_EQ(network.evaluatedConnectionCount(), 2u);  // -1->0 and 6->0
}

// The connections force the evaluation order 2, 0, 1, which differs from the key order the caller
// expects. With x = 1, out2 = 4, out0 = 5 and out1 = 7, reported as 5, 7, 4.
TEST(FeedForwardNetworkTest, OutputsComeInOutputKeyOrder) {
    neat::GenomeConfig config = neat_test::handConfig(1, 3);
    Genome genome = makeGenome(3, {node(0, 1.0), node(1, 2.0), node(2, 3.0)},
                               {{-1, 2, 1.0}, {2, 0, 1.0}, {0, 1, 1.0}});
    FeedForwardNetwork network = FeedForwardNetwork::create(genome, config);
    // out2 = 3 + x, out0 = 1 + out2, out1 = 2 + out0
    const neat::NetworkOutputs out = network.activate({1.0});
    EXPECT_EQ(std::vector<double>(out.begin(), out.end()), (std::vector<double>{5.0, 7.0, 4.0}));
}

// One call of an activation function: expected is its result for x alone, as the test network adds
// nothing to it.
struct ActivationCase {
    Activation activation;
    double x;
    double expected;
};

TEST(FeedForwardNetworkTest, EveryActivation) {
    const double e = std::exp(1.0);
    // The cases sit where the functions bend or could overflow. The sigmoid multiplies its
    // argument by 4.9, so 0.5 becomes 2.45, and -1e6 must give the same result as -60. Softplus of
    // 1000 must come out as 1000, though exp(1000) is beyond a double's range. Hat falls from 1 at
    // zero by the distance from it, so 0.25 gives 0.75, and stays at 0 further out.
    const ActivationCase cases[] = {
        {Activation::Sigmoid, 0.0, 0.5},
        {Activation::Sigmoid, 0.5, 1.0 / (1.0 + std::exp(-2.45))},
        {Activation::Sigmoid, 1e6, 1.0},  // clamped argument: no overflow, no NaN
        {Activation::Sigmoid, -1e6, 1.0 / (1.0 + std::exp(4.9 * 60.0))},
        {Activation::Tanh, 0.5, std::tanh(0.5)},
        {Activation::Relu, -2.0, 0.0},
        {Activation::Relu, 2.0, 2.0},
        {Activation::Elu, -1.0, 1.0 / e - 1.0},
        {Activation::Elu, 1.5, 1.5},
        {Activation::Identity, -3.25, -3.25},
        {Activation::Clamped, 4.0, 1.0},
        {Activation::Clamped, -0.5, -0.5},
        {Activation::Gauss, 1.0, 1.0 / e},
        {Activation::Sin, 0.5, std::sin(0.5)},
        {Activation::Abs, -2.5, 2.5},
        {Activation::Softplus, 0.0, std::log(2.0)},
        {Activation::Softplus, 1000.0, 1000.0},
        {Activation::Hat, 0.25, 0.75},
        {Activation::Hat, -2.0, 0.0},
        {Activation::Square, -3.0, 9.0},
    };
    neat::GenomeConfig config = neat_test::handConfig(1, 1);
    for (const ActivationCase& c : cases) {
        // Bias 0 and a single connection of weight 1 hand x to the activation unchanged.
        Genome genome = makeGenome(1, {node(0, 0.0, c.activation)}, {{-1, 0, 1.0}});
        FeedForwardNetwork network = FeedForwardNetwork::create(genome, config);
        EXPECT_DOUBLE_EQ(network.activate({c.x})[0], c.expected)
            << neat::activationName(c.activation) << "(" << c.x << ")";
    }
}

TEST(FeedForwardNetworkTest, EveryAggregationWithBiasAndResponse) {
    // Weighted inputs are 2*1 = 2, -1*3 = -3, 0.5*4 = 2; output = 0.5 + 2 * agg.
    struct Case {
        Aggregation aggregation;
        double aggregated;
    };
    // From 2, -3 and 2: the sum is 1, the product -12 and the mean 1/3. MaxAbs picks the value of
    // largest magnitude but keeps its sign, hence -3 and not 3.
    const Case cases[] = {{Aggregation::Sum, 1.0},      {Aggregation::Product, -12.0},
                          {Aggregation::Max, 2.0},      {Aggregation::Min, -3.0},
                          {Aggregation::Mean, 1.0 / 3}, {Aggregation::MaxAbs, -3.0}};
    neat::GenomeConfig config = neat_test::handConfig(3, 1);
    for (const Case& c : cases) {
        // The response of 2 scales the aggregated value before the bias of 0.5 is added, so
        // Product gives 0.5 + 2 * -12 = -23.5.
        Genome genome = makeGenome(1, {node(0, 0.5, Activation::Identity, c.aggregation, 2.0)},
                                   {{-1, 0, 2.0}, {-2, 0, -1.0}, {-3, 0, 0.5}});
        FeedForwardNetwork network = FeedForwardNetwork::create(genome, config);
        EXPECT_DOUBLE_EQ(network.activate({1.0, 3.0, 4.0})[0], 0.5 + 2.0 * c.aggregated)
            << neat::aggregationName(c.aggregation);
        // No inputs at all: every aggregation gives 0.
        Genome lonely = makeGenome(1, {node(0, 0.5, Activation::Identity, c.aggregation, 2.0)}, {});
        // Product is the case to watch: an empty product taken as 1 would give 2.5 here instead of
        // 0.5.
        EXPECT_EQ(FeedForwardNetwork::create(lonely, config).activate({1.0, 3.0, 4.0})[0], 0.5);
    }
}

TEST(FeedForwardNetworkTest, BadUseIsAClearError) {
    neat::GenomeConfig config = neat_test::handConfig(2, 1);
    Genome genome = makeGenome(1, {node(0)}, {{-1, 0, 1.0}});
    FeedForwardNetwork network = FeedForwardNetwork::create(genome, config);
    // Caught by hand instead of with EXPECT_THROW, so that the message with both counts can be
    // checked as well.
    try {
        network.activate({1.0, 2.0, 3.0});
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "network: expected 2 input values, got 3");
    }

    // Nodes 3 and 4 feed each other and 4 feeds the output, so the cycle cannot be dropped as a
    // dead end and no evaluation order exists.
    Genome cyclic = makeGenome(1, {node(0), node(3), node(4)},
                               {{-1, 3, 1.0}, {3, 4, 1.0}, {4, 3, 1.0}, {4, 0, 1.0}});
    EXPECT_THROW(FeedForwardNetwork::create(cyclic, config), std::invalid_argument);
    // The same cycle behind a disabled connection is harmless.
    cyclic.connections.at({4, 3}).enabled = false;
    // What remains is the chain -1, 3, 4, 0 with weights of 1 and no bias, which passes the input
    // 2 through unchanged.
    EXPECT_DOUBLE_EQ(FeedForwardNetwork::create(cyclic, config).activate({2.0, 0.0})[0], 2.0);

    // The configuration asks for one output, key 0, but the genome has only node 3.
    Genome missingOutput = makeGenome(1, {node(3)}, {});
    EXPECT_THROW(FeedForwardNetwork::create(missingOutput, config), std::invalid_argument);
    // With two inputs the valid input keys are -1 and -2, so a connection from -3 has no source.
    Genome farInput = makeGenome(1, {node(0)}, {{-3, 0, 1.0}});
    EXPECT_THROW(FeedForwardNetwork::create(farInput, config), std::invalid_argument);
}

// Each genome keeps its mutations from round to round, so the networks compared go from nearly
// fresh ones to ones mutated 30 times, and each is rebuilt before it is run.
TEST(FeedForwardNetworkTest, AgreesWithReferenceOnRandomGenomes) {
    neat::GenomeConfig config = neat_test::busyMutationConfig(4, 2, true);
    config.numHidden = 2;
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config);
    RandomSource random(42);
    int compared = 0;
    for (int genomeIndex = 0; genomeIndex < 40; ++genomeIndex) {
        Genome genome = Genome::createNew(genomeIndex, config, tracker, random);
        for (int round = 0; round < 30; ++round) {
            genome.mutate(config, tracker, random);
            FeedForwardNetwork network = FeedForwardNetwork::create(genome, config);
            for (int sample = 0; sample < 3; ++sample) {
                std::vector<double> inputs;
                for (int i = 0; i < 4; ++i) {
                    inputs.push_back(random.gaussian(0.0, 2.0));
                }
                std::vector<double> expected = neat_test::referenceOutputs(genome, 2, inputs);
                const neat::NetworkOutputs actual = network.activate(inputs);
                ASSERT_EQ(actual.size(), 2u);
                for (std::size_t k = 0; k < 2; ++k) {
                    // NaN is unequal to itself, so the comparison below would fail even when both
                    // evaluations agree on it. Both must then be NaN.
                    if (std::isnan(expected[k])) {
                        EXPECT_TRUE(std::isnan(actual[k]));
                    } else {
                        // Allows a few units in the last place, unlike the bitwise comparisons
                        // further down.
                        EXPECT_DOUBLE_EQ(actual[k], expected[k]);
                    }
                }
                ++compared;
            }
        }
    }
    // Guards against loops that end early and leave the test passing on fewer comparisons.
    EXPECT_EQ(compared, 40 * 30 * 3);
}

// Copies the outputs into a vector, so that a result can still be compared after the network has
// been run again.
std::vector<double> outputsOf(FeedForwardNetwork& network, const std::vector<double>& inputs) {
    const neat::NetworkOutputs outputs = network.activate(inputs);
    return std::vector<double>(outputs.begin(), outputs.end());
}

// Bit for bit, NaN equal to NaN.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    // The sizes are compared first because memcmp reads a.size() doubles from both. Comparing
    // bytes also tells 0.0 from -0.0, which == would not.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(FeedForwardNetworkTest, GenomesWithoutEnabledConnectionsBuildAsWithADeadEndOne) {
    // A genome with no enabled connection takes a shorter way to its network;
    // one enabled connection into a node that feeds no output takes the full
    // graph walk, which prunes it, so the two genomes must give the same
    // network: same counts, same outputs bit for bit, whatever the outputs'
    // functions and their order.
    RandomSource random(17);
    const std::vector<Activation>& activations = neat::allActivations();
    const std::vector<Aggregation>& aggregations = neat::allAggregations();
    int built = 0;
    for (const bool sumSigmoidOnly : {true, false}) {
        for (const int numOutputs : {1, 2, 5, 9}) {
            for (int round = 0; round < 20; ++round) {
                std::vector<neat::NodeGene> nodes;
                std::vector<neat_test::Link> links;
                for (int k = 0; k < numOutputs; ++k) {
                    // The draw ends at the last index, so the list of options must not be empty.
                    const auto pick = [&random](const auto& options) {
                        return options[static_cast<std::size_t>(
                            random.uniformInt(0, static_cast<int>(options.size()) - 1))];
                    };
                    // The random draws are arguments of one call, and C++ leaves their order open,
                    // so another compiler may build other nodes. The test does not depend on that,
                    // as both genomes get the same nodes.
                    nodes.push_back(node(k, random.gaussian(0.0, 2.0),
                                         sumSigmoidOnly ? Activation::Sigmoid : pick(activations),
                                         sumSigmoidOnly ? Aggregation::Sum : pick(aggregations),
                                         random.gaussian(1.0, 0.5)));
                    // Sources cycle through inputs -1, -2 and -3, so output 4 is linked from -2.
                    // All these links are disabled, which leaves every output without an active
                    // input.
                    links.push_back({-1 - k % 3, k, random.gaussian(0.0, 1.0), false});
                }
                // This hidden node is in both genomes, so the one enabled link added below is
                // their only difference.
                nodes.push_back(node(numOutputs + 4, 1.5));
                // Must be built before the enabled link is appended, or it would no longer be the
                // genome without connections.
                const Genome unconnected = makeGenome(numOutputs, nodes, links);
                links.push_back({-2, numOutputs + 4, 0.75});
                const Genome deadEnd = makeGenome(numOutputs, nodes, links);

                const neat::GenomeConfig config = neat_test::handConfig(3, numOutputs);
                FeedForwardNetwork shortWay = FeedForwardNetwork::create(unconnected, config);
                FeedForwardNetwork fullWalk = FeedForwardNetwork::create(deadEnd, config);
                // Equal to the number of outputs, so the hidden node is not counted although the
                // genome holds it.
                ASSERT_EQ(shortWay.evaluatedNodeCount(), static_cast<std::size_t>(numOutputs));
                EXPECT_EQ(shortWay.evaluatedNodeCount(), fullWalk.evaluatedNodeCount());
                EXPECT_EQ(shortWay.evaluatedConnectionCount(), 0u);
                EXPECT_EQ(fullWalk.evaluatedConnectionCount(), 0u);
                // The short way keeps its outputs ready; a copy must keep its own.
                FeedForwardNetwork copied = shortWay;
                // The outputs depend on no input, so both rounds expect the same numbers. The
                // second one shows that a repeated activate() still leaves them in place.
                for (const std::vector<double>& inputs :
                     {std::vector<double>{0.5, -1.0, 2.0}, std::vector<double>{-3.0, 0.0, 7.5}}) {
                    const std::vector<double> expected = outputsOf(fullWalk, inputs);
                    EXPECT_TRUE(sameBits(outputsOf(shortWay, inputs), expected))
                        << numOutputs << " outputs, round " << round;
                    EXPECT_TRUE(sameBits(outputsOf(copied, inputs), expected))
                        << numOutputs << " outputs, round " << round << ", copied";
                }
                ++built;
            }
        }
    }
    // Two kinds of functions, four output counts and 20 rounds make 160 pairs.
    EXPECT_EQ(built, 2 * 4 * 20);
}

TEST(FeedForwardNetworkTest, CopiesAndMovesEvaluateAsTheOriginal) {
    // A network keeps all its arrays in one block: a copy must have a block
    // of its own, and a move must take the block along, as when the game's
    // world moves the networks of the balls still in play. Both kinds of
    // evaluation are covered: by node groups (sum and sigmoid only) and by
    // runs of nodes.
    for (const bool sumSigmoidOnly : {true, false}) {
        const neat::GenomeConfig config = neat_test::evaluationPathConfig(sumSigmoidOnly);
        neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config);
        // Seeded anew in each pass, so the genomes of one evaluation path do not depend on how
        // many draws the other made.
        RandomSource random(9);
        std::vector<FeedForwardNetwork> carried;
        // Holds, at the same index, the outputs each carried network must give for the second
        // inputs, so both vectors have to grow and shrink together.
        std::vector<std::vector<double>> carriedExpected;
        // Two input sets are needed to spot shared memory: a network run on one must not change
        // what another computed from the other.
        const std::vector<double> first{0.5, -1.0, 2.0, 0.25};
        const std::vector<double> second{-3.0, 0.75, 1.5, -0.5};
        for (int genomeIndex = 0; genomeIndex < 20; ++genomeIndex) {
            Genome genome = Genome::createNew(genomeIndex, config, tracker, random);
            for (int round = 0; round < 5; ++round) {
                genome.mutate(config, tracker, random);
            }
            FeedForwardNetwork original = FeedForwardNetwork::create(genome, config);
            const std::vector<double> expectedFirst = outputsOf(original, first);
            const std::vector<double> expectedSecond = outputsOf(original, second);
            // A network whose outputs ignore its inputs could not tell a shared
            // block from its own.
            if (sameBits(expectedFirst, expectedSecond)) {
                continue;
            }

            // Kept as a view, not copied into a vector, so it still looks at the original's own
            // values while the copy runs on other inputs. With a shared block it would show the
            // results for the second inputs.
            const neat::NetworkOutputs originalView = original.activate(first);
            FeedForwardNetwork copy(original);
            EXPECT_TRUE(sameBits(outputsOf(copy, second), expectedSecond))
                << "genome " << genomeIndex;
            // Evaluating the copy left the original's values alone.
            EXPECT_TRUE(sameBits(std::vector<double>(originalView.begin(), originalView.end()),
                                 expectedFirst))
                << "genome " << genomeIndex;

            // Built as a complete network first, so the assignment has to replace a block already
            // held, which copy construction does not cover.
            FeedForwardNetwork assigned = FeedForwardNetwork::create(genome, config);
            assigned = copy;
            EXPECT_TRUE(sameBits(outputsOf(assigned, first), expectedFirst))
                << "genome " << genomeIndex;
            // The source of a copy must stay usable, also after the network assigned from it has
            // been run.
            EXPECT_TRUE(sameBits(outputsOf(copy, first), expectedFirst))
                << "genome " << genomeIndex;

            // Takes the block out of copy, which is not used again after this.
            FeedForwardNetwork moved(std::move(copy));
            EXPECT_TRUE(sameBits(outputsOf(moved, second), expectedSecond))
                << "genome " << genomeIndex;
            // Move assignment onto a network that already has a block; moved is not used again
            // either.
            assigned = std::move(moved);
            EXPECT_TRUE(sameBits(outputsOf(assigned, first), expectedFirst))
                << "genome " << genomeIndex;
            // The vector moves its networks as it grows.
            carried.push_back(std::move(assigned));
            // Stores the results for the second inputs although the network last ran on the first,
            // so the final check needs a real evaluation and cannot pass on values left over.
            carriedExpected.push_back(expectedSecond);
        }
        // Genomes whose outputs ignore the inputs were skipped above; this makes sure that at
        // least half of the 20 were really tested.
        EXPECT_GE(carried.size(), 10u);
        // Dropping networks slides the later ones down, as balls drop out.
        for (std::size_t i = 0; i < carried.size(); i += 2) {
            // As i goes up by 2 and the vector shrinks by 1, i / 2 removes every other network at
            // the front. With ten networks, positions 0, 1, 2 and 3 go in turn, which were numbers
            // 0, 2, 4 and 6, and then i = 8 exceeds the six left. Since i is below the size, i / 2
            // is too.
            carried.erase(carried.begin() + static_cast<std::ptrdiff_t>(i / 2));
            // Same position as above, or the remaining networks would be checked against each
            // other's results.
            carriedExpected.erase(carriedExpected.begin() + static_cast<std::ptrdiff_t>(i / 2));
        }
        for (std::size_t i = 0; i < carried.size(); ++i) {
            // Runs each survivor after the vector's growth and the erasures may have moved it
            // several times.
            EXPECT_TRUE(sameBits(outputsOf(carried[i], second), carriedExpected[i]))
                << "network " << i;
        }
    }
}

}  // namespace
