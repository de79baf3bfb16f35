#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "neat/genome/innovation_tracker.h"
#include "neat/network/feed_forward_network.h"
#include "neat/network/recurrent_network.h"
#include "neat/node_functions/activation.h"
#include "neat/node_functions/aggregation.h"
#include "random/random_source.h"
#include "test_support.h"

namespace {

using neat::Activation;
using neat::Genome;
using neat::RecurrentNetwork;
using neat_test::makeGenome;
using neat_test::node;

std::vector<double> outputsOf(neat::NetworkOutputs outputs) {
    return std::vector<double>(outputs.begin(), outputs.end());
}

// Bit for bit, NaN equal to NaN.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

std::vector<double> randomInputs(RandomSource& random, int count) {
    std::vector<double> inputs;
    for (int i = 0; i < count; ++i) {
        inputs.push_back(random.gaussian(0.0, 2.0));
    }
    return inputs;
}

TEST(RecurrentNetworkTest, SelfLoopAccumulatesWhatItWasGiven) {
    // out = 0.25 + x + 0.5 * out_previous: a leaky sum of the inputs.
    const neat::GenomeConfig config = neat_test::handConfig(1, 1);
    const Genome genome = makeGenome(1, {node(0, 0.25)}, {{-1, 0, 1.0}, {0, 0, 0.5}});
    RecurrentNetwork network = RecurrentNetwork::create(genome, config);
    const double inputs[] = {2.0, 0.0, 0.0, 4.0, -1.0};
    // 0.25 + 2; 0.25 + 0.5 * 2.25; 0.25 + 0.5 * 1.375; 0.25 + 4 + 0.5 * 0.9375; ...
    const double expected[] = {2.25, 1.375, 0.9375, 4.71875, 1.609375};
    for (int step = 0; step < 5; ++step) {
        const neat::NetworkOutputs out = network.activate({inputs[step]});
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], expected[step]) << "activation " << step + 1;
    }
}

TEST(RecurrentNetworkTest, ADelayChainShowsTheInputAfterOneActivationPerNode) {
    // input -> h ... -> out through `length` identity nodes: a pulse given at
    // the first activation reaches the output at activation `length` exactly,
    // and is gone at the next.
    const neat::GenomeConfig config = neat_test::handConfig(1, 1);
    for (int length = 1; length <= 4; ++length) {
        std::vector<neat::NodeGene> nodes{node(0)};
        std::vector<neat_test::Link> links;
        neat::NodeKey from = -1;
        for (int hidden = 1; hidden < length; ++hidden) {
            nodes.push_back(node(10 + hidden));
            links.push_back({from, 10 + hidden, 1.0});
            from = 10 + hidden;
        }
        links.push_back({from, 0, 1.0});
        RecurrentNetwork network = RecurrentNetwork::create(makeGenome(1, nodes, links), config);
        for (int step = 1; step <= length + 1; ++step) {
            const double pulse = step == 1 ? 5.0 : 0.0;
            EXPECT_EQ(network.activate({pulse})[0], step == length ? 5.0 : 0.0)
                << "chain of " << length << ", activation " << step;
        }
    }
}

TEST(RecurrentNetworkTest, AllNodesUpdateAtOnce) {
    // Two outputs that hand a value back and forth: each reads the other's
    // value of the previous activation, whichever of the two is computed
    // first. Read in place, the value would reach both at once.
    const neat::GenomeConfig config = neat_test::handConfig(1, 2);
    for (const neat::NodeKey fed : {0, 1}) {
        const neat::NodeKey other = 1 - fed;
        const Genome genome = makeGenome(2, {node(0), node(1)},
                                         {{-1, fed, 1.0}, {other, fed, 1.0}, {fed, other, 1.0}});
        RecurrentNetwork network = RecurrentNetwork::create(genome, config);
        for (int step = 1; step <= 4; ++step) {
            const std::vector<double> out = outputsOf(network.activate({step == 1 ? 1.0 : 0.0}));
            const bool atFed = step % 2 == 1;
            EXPECT_EQ(out[static_cast<std::size_t>(fed)], atFed ? 1.0 : 0.0)
                << "input into " << fed << ", activation " << step;
            EXPECT_EQ(out[static_cast<std::size_t>(other)], atFed ? 0.0 : 1.0)
                << "input into " << fed << ", activation " << step;
        }
    }
}

TEST(RecurrentNetworkTest, OnlyNodesThatCanReachAnOutputTakePart) {
    const neat::GenomeConfig config = neat_test::handConfig(2, 1);
    // 5 and 6 form a cycle that feeds the output; 7 loops on itself and
    // leads nowhere; 8 reaches the output only through a disabled
    // connection; 9 has no inputs and feeds 6, so it adds tanh(its bias).
    const Genome genome = makeGenome(
        1, {node(0), node(5), node(6), node(7, 1.0), node(8, 1.0), node(9, 0.5, Activation::Tanh)},
        {{-1, 5, 1.0},
         {5, 6, 1.0},
         {6, 5, 0.5},
         {9, 6, 1.0},
         {6, 0, 1.0},
         {-2, 7, 1.0},
         {7, 7, 1.0},
         {0, 7, 1.0},
         {8, 0, 1.0, false}});
    RecurrentNetwork network = RecurrentNetwork::create(genome, config);
    EXPECT_EQ(network.evaluatedNodeCount(), 4u);        // 0, 5, 6, 9
    EXPECT_EQ(network.evaluatedConnectionCount(), 5u);  // -1->5, 5->6, 6->5, 9->6, 6->0
    // x = 2 held: 9 = t = tanh(0.5), 5 = 2 + 0.5 * 6', 6 = 5' + 9', out = 6',
    // where ' is the previous activation's value. So 5 goes 2, 2, 3 + t/2;
    // 6 goes 0, 2 + t, 2 + t, 3 + 3t/2; and the output follows 6 one late.
    const double t = std::tanh(0.5);
    const double expected[] = {0.0, 0.0, 2.0 + t, 2.0 + t, 3.0 + 1.5 * t};
    for (int step = 0; step < 5; ++step) {
        EXPECT_DOUBLE_EQ(network.activate({2.0, 100.0})[0], expected[step])
            << "activation " << step + 1;
    }
}

// Random genomes with cycles and self-loops, as evolution makes them under
// feed_forward = false.
std::vector<Genome> evolvedRecurrentGenomes(const neat::GenomeConfig& config, std::uint64_t seed,
                                            int count, int rounds) {
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config);
    RandomSource random(seed);
    std::vector<Genome> genomes;
    for (int index = 0; index < count; ++index) {
        Genome genome = Genome::createNew(index, config, tracker, random);
        for (int round = 0; round < rounds; ++round) {
            genome.mutate(config, tracker, random);
        }
        genomes.push_back(genome);
    }
    return genomes;
}

TEST(RecurrentNetworkTest, ResetForgetsAndACopyCarriesItsOwnState) {
    neat::GenomeConfig config = neat_test::busyMutationConfig(3, 2, false);
    config.numHidden = 2;
    RandomSource random(8);
    std::vector<std::vector<double>> episode;
    for (int step = 0; step < 6; ++step) {
        episode.push_back(randomInputs(random, 3));
    }
    const auto play = [&episode](RecurrentNetwork& network) {
        std::vector<double> all;
        for (const std::vector<double>& inputs : episode) {
            const std::vector<double> out = outputsOf(network.activate(inputs));
            all.insert(all.end(), out.begin(), out.end());
        }
        return all;
    };
    int remembering = 0;
    for (const Genome& genome : evolvedRecurrentGenomes(config, 21, 20, 25)) {
        RecurrentNetwork network = RecurrentNetwork::create(genome, config);
        const std::vector<double> fresh = play(network);
        RecurrentNetwork copy = network;
        const std::vector<double> carriedOn = play(network);
        // A network whose second episode differs remembers the first one;
        // only those can tell whether reset() forgets.
        if (!sameBits(fresh, carriedOn)) {
            ++remembering;
        }
        EXPECT_TRUE(sameBits(play(copy), carriedOn)) << "genome " << genome.key;
        network.reset();
        EXPECT_TRUE(sameBits(play(network), fresh)) << "genome " << genome.key;
    }
    EXPECT_GE(remembering, 5);
}

// One activation of the genome's network worked out from the genome itself:
// every node, pruned or not, from the values of the step before, its inputs
// weighted in connection-key order.
std::map<neat::NodeKey, double> referenceStep(const Genome& genome,
                                              const std::map<neat::NodeKey, double>& before,
                                              const std::vector<double>& inputs) {
    std::map<neat::NodeKey, double> after;
    for (const auto& [key, gene] : genome.nodes) {
        std::vector<double> weighted;
        for (const auto& [connection, link] : genome.connections) {
            if (link.enabled && connection.output == key) {
                const double source =
                    connection.input < 0
                        ? inputs.at(static_cast<std::size_t>(-1 - connection.input))
                        : before.at(connection.input);
                weighted.push_back(source * link.weight);
            }
        }
        const double aggregated =
            neat::aggregate(gene.aggregation, weighted.data(), weighted.size());
        after[key] = neat::applyActivation(gene.activation, gene.bias + gene.response * aggregated);
    }
    return after;
}

TEST(RecurrentNetworkTest, AgreesWithAStepByStepReferenceOnEvolvedGenomes) {
    // Every function, cycles, self-loops, deleted nodes and disabled
    // connections: any genome evolution makes without the feed-forward rule
    // builds, and each activation is the reference's step.
    neat::GenomeConfig config = neat_test::busyMutationConfig(3, 2, false);
    config.numHidden = 1;
    RandomSource random(33);
    int cyclic = 0;
    for (const Genome& genome : evolvedRecurrentGenomes(config, 34, 40, 30)) {
        cyclic += neat_test::hasCycleSlow(genome) ? 1 : 0;
        RecurrentNetwork network = RecurrentNetwork::create(genome, config);
        std::map<neat::NodeKey, double> values;
        for (const auto& entry : genome.nodes) {
            values[entry.first] = 0.0;
        }
        for (int step = 1; step <= 8; ++step) {
            const std::vector<double> inputs = randomInputs(random, 3);
            values = referenceStep(genome, values, inputs);
            const std::vector<double> actual = outputsOf(network.activate(inputs));
            ASSERT_EQ(actual.size(), 2u);
            for (neat::NodeKey output = 0; output < 2; ++output) {
                const double expected = values.at(output);
                const double got = actual[static_cast<std::size_t>(output)];
                if (std::isnan(expected)) {
                    EXPECT_TRUE(std::isnan(got)) << "genome " << genome.key << ", step " << step;
                } else {
                    EXPECT_DOUBLE_EQ(got, expected) << "genome " << genome.key << ", step " << step;
                }
            }
        }
    }
    EXPECT_GE(cyclic, 10);
}

TEST(RecurrentNetworkTest, AnAcyclicGenomeSettlesOnTheFeedForwardOutputsBitForBit) {
    // With the inputs held, every node has its feed-forward value once the
    // longest chain of nodes has been walked, one node per activation; the
    // evaluated nodes bound that chain. Both kinds of feed-forward evaluation
    // are held against: node groups (sum and sigmoid only) and kernel runs.
    for (const bool sumSigmoidOnly : {true, false}) {
        const neat::GenomeConfig config = neat_test::evaluationPathConfig(sumSigmoidOnly);
        RandomSource random(sumSigmoidOnly ? 51 : 52);
        int withHiddenNodes = 0;
        for (const Genome& genome : evolvedRecurrentGenomes(config, 50, 30, 20)) {
            neat::FeedForwardNetwork feedForward = neat::FeedForwardNetwork::create(genome, config);
            RecurrentNetwork recurrent = RecurrentNetwork::create(genome, config);
            EXPECT_EQ(recurrent.evaluatedNodeCount(), feedForward.evaluatedNodeCount());
            withHiddenNodes += recurrent.evaluatedNodeCount() > 2 ? 1 : 0;
            EXPECT_EQ(recurrent.evaluatedConnectionCount(), feedForward.evaluatedConnectionCount());
            const std::vector<double> inputs = randomInputs(random, 4);
            const std::vector<double> expected = outputsOf(feedForward.activate(inputs));
            for (std::size_t step = 0; step < recurrent.evaluatedNodeCount(); ++step) {
                recurrent.activate(inputs);
            }
            EXPECT_TRUE(sameBits(outputsOf(recurrent.activate(inputs)), expected))
                << (sumSigmoidOnly ? "sum and sigmoid" : "mixed") << ", genome " << genome.key;
        }
        // Chains through hidden nodes are what takes several activations.
        EXPECT_GE(withHiddenNodes, 10) << (sumSigmoidOnly ? "sum and sigmoid" : "mixed");
    }
}

struct BadGenomeCase {
    const char* name;
    Genome genome;
    std::string message;
};

TEST(RecurrentNetworkTest, BadGenomesAndInputCountsAreClearErrors) {
    const neat::GenomeConfig config = neat_test::handConfig(2, 1);
    const BadGenomeCase cases[] = {
        {"missing output", makeGenome(1, {node(3)}, {}), "network: genome 0 lacks output node 0"},
        {"unknown source", makeGenome(1, {node(0)}, {{4, 0, 1.0}}),
         "network: genome 0: connection 4 -> 0 starts at unknown node 4"},
        {"unknown target", makeGenome(1, {node(0)}, {{-1, 0, 1.0}, {-1, 6, 1.0}}),
         "network: genome 0: connection -1 -> 6 ends at unknown node 6"},
        {"into an input", makeGenome(1, {node(0)}, {{0, -1, 1.0}}),
         "network: genome 0: connection 0 -> -1 ends at an input"},
        {"input out of range", makeGenome(1, {node(0)}, {{-3, 0, 1.0}}),
         "network: genome 0: connection -3 -> 0 starts at input -3, but there are only 2 inputs"},
    };
    for (const BadGenomeCase& c : cases) {
        try {
            RecurrentNetwork::create(c.genome, config);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(error.what(), c.message) << c.name;
        }
    }

    // The same faults behind disabled connections count for nothing.
    const Genome disabled = makeGenome(
        1, {node(0, 0.5)}, {{4, 0, 1.0, false}, {-3, 0, 1.0, false}, {0, -1, 1.0, false}});
    EXPECT_EQ(RecurrentNetwork::create(disabled, config).activate({1.0, 2.0})[0], 0.5);

    RecurrentNetwork network =
        RecurrentNetwork::create(makeGenome(1, {node(0)}, {{-1, 0, 1.0}}), config);
    for (const std::vector<double>& inputs :
         {std::vector<double>{}, std::vector<double>{1.0}, std::vector<double>{1.0, 2.0, 3.0}}) {
        try {
            network.activate(inputs);
            ADD_FAILURE() << inputs.size() << " inputs: no error";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()),
                      "network: expected 2 input values, got " + std::to_string(inputs.size()));
        }
    }
}

}  // namespace
