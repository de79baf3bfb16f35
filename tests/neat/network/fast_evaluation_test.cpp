#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "neat/genome/innovation_tracker.h"
#include "neat/network/feed_forward_network.h"
#include "random/random_source.h"
#include "test_support.h"

// The network's evaluation (depth order, kernel runs, flat arrays) held
// against a plain evaluator that walks the genome itself.
namespace {

using neat::Activation;
using neat::Aggregation;
using neat::Genome;

using SigmoidFormula = double (*)(double);

double librarySigmoid(double x) {
    return 1.0 / (1.0 + std::exp(-4.9 * std::clamp(x, -60.0, 60.0)));
}

double plainActivation(Activation activation, double x, SigmoidFormula sigmoid) {
    switch (activation) {
        case Activation::Sigmoid:
            return sigmoid(x);
        case Activation::Tanh:
            return std::tanh(x);
        case Activation::Relu:
            return x > 0.0 ? x : 0.0;
        case Activation::Elu:
            return x > 0.0 ? x : std::expm1(std::max(x, -60.0));
        case Activation::Identity:
            return x;
        case Activation::Clamped:
            return std::clamp(x, -1.0, 1.0);
        case Activation::Gauss:
            return std::exp(-x * x);
        case Activation::Sin:
            return std::sin(x);
        case Activation::Abs:
            return std::fabs(x);
        case Activation::Softplus:
            return x > 40.0 ? x : std::log1p(std::exp(x));
        case Activation::Hat:
            return std::max(0.0, 1.0 - std::fabs(x));
        case Activation::Square:
            return x * x;
    }
    ADD_FAILURE() << "no plain form for activation " << neat::activationName(activation);
    return 0.0;
}

// Folds the weighted inputs in connection-key order, as the network must.
double plainAggregation(Aggregation aggregation, const std::vector<double>& weighted) {
    if (weighted.empty()) {
        return 0.0;
    }
    double result = weighted[0];
    for (std::size_t i = 1; i < weighted.size(); ++i) {
        const double x = weighted[i];
        switch (aggregation) {
            case Aggregation::Sum:
            case Aggregation::Mean:
                result += x;
                break;
            case Aggregation::Product:
                result *= x;
                break;
            case Aggregation::Max:
                result = x > result ? x : result;
                break;
            case Aggregation::Min:
                result = x < result ? x : result;
                break;
            case Aggregation::MaxAbs:
                result = std::fabs(x) > std::fabs(result) ? x : result;
                break;
        }
    }
    return aggregation == Aggregation::Mean ? result / static_cast<double>(weighted.size())
                                            : result;
}

std::vector<double> plainOutputs(const Genome& genome, int numOutputs,
                                 const std::vector<double>& inputs, SigmoidFormula sigmoid) {
    std::map<neat::NodeKey, double> known;
    std::function<double(neat::NodeKey)> value = [&](neat::NodeKey key) -> double {
        if (key < 0) {
            return inputs.at(static_cast<std::size_t>(-1 - key));
        }
        if (known.count(key) != 0) {
            return known[key];
        }
        std::vector<double> weighted;
        for (const auto& [connection, gene] : genome.connections) {
            if (gene.enabled && connection.output == key) {
                weighted.push_back(value(connection.input) * gene.weight);
            }
        }
        const neat::NodeGene& node = genome.nodes.at(key);
        const double x = node.bias + node.response * plainAggregation(node.aggregation, weighted);
        return known[key] = plainActivation(node.activation, x, sigmoid);
    };
    std::vector<double> outputs;
    for (neat::NodeKey output = 0; output < numOutputs; ++output) {
        outputs.push_back(value(output));
    }
    return outputs;
}

bool sameBits(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b);
    }
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The four sensor values over the ranges the game produces: ball height over
// the field's height, then the distances to the pipe, to the lower and to the
// upper edge of its hole, over the pipe spacing.
std::vector<double> gameInputs(RandomSource& random) {
    constexpr double kLow[] = {0.0, -0.15, -0.83, -1.32};
    constexpr double kHigh[] = {0.94, 1.96, 1.4, 1.19};
    std::vector<double> inputs;
    for (int i = 0; i < 4; ++i) {
        inputs.push_back(kLow[i] + (kHigh[i] - kLow[i]) * random.uniformReal());
    }
    return inputs;
}

TEST(FastEvaluationTest, BitForBitThePlainEvaluationOfEveryFunctionMix) {
    // Every activation and aggregation, disabled connections, hidden nodes
    // added and deleted; full initial connection gives the first rounds wide
    // layers of nodes at one depth. The engine's sigmoid is the formula here:
    // its accuracy is FastExpTest's concern, the network's order of work is
    // this test's.
    neat::GenomeConfig config = neat_test::busyMutationConfig(4, 3, true);
    config.numHidden = 6;
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config);
    RandomSource random(2024);
    int compared = 0;
    int hiddenSeen = 0;
    int disabledSeen = 0;
    for (int genomeIndex = 0; genomeIndex < 60; ++genomeIndex) {
        Genome genome = Genome::createNew(genomeIndex, config, tracker, random);
        for (int round = 0; round < 25; ++round) {
            neat::FeedForwardNetwork network = neat::FeedForwardNetwork::create(genome, config);
            hiddenSeen += genome.hiddenNodeCount() > 0 ? 1 : 0;
            disabledSeen += genome.enabledConnectionCount() < genome.connectionCount() ? 1 : 0;
            for (int sample = 0; sample < 4; ++sample) {
                std::vector<double> inputs = gameInputs(random);
                if (sample % 2 == 1) {
                    for (double& input : inputs) {
                        input = random.gaussian(0.0, 3.0);
                    }
                }
                const std::vector<double> expected =
                    plainOutputs(genome, 3, inputs, &neat::sigmoid);
                const std::vector<double>& actual = network.activate(inputs);
                ASSERT_EQ(actual.size(), 3u);
                for (std::size_t k = 0; k < 3; ++k) {
                    ASSERT_TRUE(sameBits(actual[k], expected[k]))
                        << "genome " << genomeIndex << " round " << round << " output " << k << ": "
                        << actual[k] << " against " << expected[k];
                }
                ++compared;
            }
            genome.mutate(config, tracker, random);
        }
    }
    EXPECT_EQ(compared, 60 * 25 * 4);
    EXPECT_GT(hiddenSeen, 1000);
    EXPECT_GT(disabledSeen, 500);
}

TEST(FastEvaluationTest, GameNetworksJumpExactlyWhenTheLibrarySigmoidWould) {
    // Networks as the shipped configuration breeds them (4 inputs, 1 output,
    // sum and sigmoid, wide weights), held against the plain evaluation with
    // the C library's exp: outputs within 1e-12, and not one jump decision
    // (first output above 0.5) different.
    neat::GenomeConfig config = neat_test::busyMutationConfig(4, 1, true);
    config.numHidden = 5;
    config.activation.defaultValue = "sigmoid";
    config.activation.options = {"sigmoid"};
    config.aggregation.options = {"sum"};
    for (neat::FloatAttributeConfig* attribute : {&config.weight, &config.bias}) {
        attribute->minValue = -30.0;
        attribute->maxValue = 30.0;
        attribute->initStdev = 3.0;
    }
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config);
    RandomSource random(5);
    int decisions = 0;
    int jumps = 0;
    double largestDifference = 0.0;
    for (int genomeIndex = 0; genomeIndex < 100; ++genomeIndex) {
        Genome genome = Genome::createNew(genomeIndex, config, tracker, random);
        for (int round = 0; round < 8; ++round) {
            neat::FeedForwardNetwork network = neat::FeedForwardNetwork::create(genome, config);
            for (int sample = 0; sample < 250; ++sample) {
                const std::vector<double> inputs = gameInputs(random);
                const double expected = plainOutputs(genome, 1, inputs, &librarySigmoid)[0];
                const double actual = network.activate(inputs)[0];
                largestDifference = std::max(largestDifference, std::fabs(actual - expected));
                ASSERT_EQ(actual > 0.5, expected > 0.5)
                    << "genome " << genomeIndex << " round " << round << ": " << actual
                    << " against " << expected;
                jumps += actual > 0.5 ? 1 : 0;
                ++decisions;
            }
            for (int step = 0; step < 3; ++step) {
                genome.mutate(config, tracker, random);
            }
        }
    }
    EXPECT_EQ(decisions, 100 * 8 * 250);
    // Both decisions occur often, so the comparison means something.
    EXPECT_GT(jumps, decisions / 10);
    EXPECT_LT(jumps, decisions - decisions / 10);
    EXPECT_LE(largestDifference, 1e-12);
}

}  // namespace
