#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "neat/genome/innovation_tracker.h"
#include "neat/network/evaluation_kernels.h"
#include "neat/network/feed_forward_network.h"
#include "neat/network/reference_network.h"
#include "neat/network/vector_targets.h"
#include "random/random_source.h"
#include "test_support.h"

// The network's evaluation (depth order, kernel runs, flat arrays) held
// against the reference network, which walks the genome itself.
namespace {

using neat::Activation;
using neat::Aggregation;
using neat::Genome;

std::vector<double> plainOutputs(const Genome& genome, int numOutputs,
                                 const std::vector<double>& inputs, neat::NodeFormulas formulas) {
    return neat::referenceOutputs(genome, numOutputs, inputs, formulas);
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

// `genome`'s network built once for every target this processor runs, each
// with the kernels of its own target, so that the whole evaluation (runs,
// groups, outputs) is held against the reference on each of them.
struct TargetNetwork {
    std::string target;
    neat::FeedForwardNetwork network;
};

std::vector<TargetNetwork> networksOnEveryTarget(const Genome& genome,
                                                 const neat::GenomeConfig& config) {
    std::vector<TargetNetwork> networks;
    for (const neat::VectorTarget target : neat::runnableVectorTargets()) {
        const neat::VectorTargetScope only(target);
        networks.push_back(
            {neat::vectorTargetName(target), neat::FeedForwardNetwork::create(genome, config)});
    }
    return networks;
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
            std::vector<TargetNetwork> networks = networksOnEveryTarget(genome, config);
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
                    plainOutputs(genome, 3, inputs, neat::NodeFormulas::Engine);
                for (TargetNetwork& onTarget : networks) {
                    const neat::NetworkOutputs actual = onTarget.network.activate(inputs);
                    ASSERT_EQ(actual.size(), 3u);
                    for (std::size_t k = 0; k < 3; ++k) {
                        ASSERT_TRUE(sameBits(actual[k], expected[k]))
                            << onTarget.target << " genome " << genomeIndex << " round " << round
                            << " output " << k << ": " << actual[k] << " against " << expected[k];
                    }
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

// Inputs beyond the game's ranges as well: the clamp's edges, infinities,
// NaN and a negative zero must come out as the scalar code has them.
std::vector<double> edgeInputs(RandomSource& random, std::size_t count) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double kEdges[] = {-0.0,  60.0,   -60.0,
                             1e300, -1e300, kInf,
                             -kInf, 3e-310, std::numeric_limits<double>::quiet_NaN()};
    std::vector<double> inputs;
    for (std::size_t i = 0; i < count; ++i) {
        const auto pick = static_cast<std::size_t>(random.uniformReal() * 12.0);
        inputs.push_back(pick < 9 ? kEdges[pick] : random.gaussian(0.0, 20.0));
    }
    return inputs;
}

struct SumSigmoidShape {
    int inputs;
    int outputs;
    int hidden;
    neat::InitialConnection connection;
};

TEST(FastEvaluationTest, SumSigmoidNetworksBitForBitThePlainEvaluation) {
    // Networks of sum and sigmoid nodes only, which are evaluated several
    // nodes at a time: layers narrower and wider than a group, nodes of one
    // depth with different numbers of inputs, nodes without inputs, outputs
    // that feed other nodes, disabled connections, responses other than 1.
    const SumSigmoidShape shapes[] = {
        {3, 1, 5, neat::InitialConnection::Full},     {4, 3, 6, neat::InitialConnection::Full},
        {20, 5, 40, neat::InitialConnection::Full},   {2, 2, 0, neat::InitialConnection::Full},
        {5, 2, 11, neat::InitialConnection::Partial}, {3, 9, 17, neat::InitialConnection::None}};
    int compared = 0;
    int shapeIndex = 0;
    for (const SumSigmoidShape& shape : shapes) {
        neat::GenomeConfig config =
            neat_test::busyMutationConfig(shape.inputs, shape.outputs, true);
        config.numHidden = shape.hidden;
        config.initialConnection = shape.connection;
        config.initialConnectionProbability = 0.6;
        config.activation = {"sigmoid", {"sigmoid"}, 0.0};
        config.aggregation = {"sum", {"sum"}, 0.0};
        neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config);
        RandomSource random(77 + static_cast<std::uint64_t>(shapeIndex));
        for (int genomeIndex = 0; genomeIndex < 12; ++genomeIndex) {
            Genome genome = Genome::createNew(genomeIndex, config, tracker, random);
            for (int round = 0; round < 20; ++round) {
                std::vector<TargetNetwork> networks = networksOnEveryTarget(genome, config);
                for (int sample = 0; sample < 6; ++sample) {
                    std::vector<double> inputs =
                        edgeInputs(random, static_cast<std::size_t>(shape.inputs));
                    if (sample % 2 == 0) {
                        for (double& input : inputs) {
                            input = -1.0 + 3.0 * random.uniformReal();
                        }
                    }
                    const std::vector<double> expected =
                        plainOutputs(genome, shape.outputs, inputs, neat::NodeFormulas::Engine);
                    for (TargetNetwork& onTarget : networks) {
                        const neat::NetworkOutputs actual = onTarget.network.activate(inputs);
                        ASSERT_EQ(actual.size(), expected.size());
                        for (std::size_t k = 0; k < expected.size(); ++k) {
                            ASSERT_TRUE(sameBits(actual[k], expected[k]))
                                << onTarget.target << " shape " << shapeIndex << " genome "
                                << genomeIndex << " round " << round << " output " << k << ": "
                                << actual[k] << " against " << expected[k];
                        }
                    }
                    ++compared;
                }
                genome.mutate(config, tracker, random);
            }
        }
        ++shapeIndex;
    }
    EXPECT_EQ(compared, 6 * 12 * 20 * 6);
}

// Every group kernel on every target this processor runs, not only the one
// the network picks, held against the scalar formula lane by lane: shared
// and gathered sources, contiguous and scattered targets, partly filled
// groups, and groups wider than the target's vectors, taken in parts.
TEST(FastEvaluationTest, EveryGroupKernelMatchesTheScalarFormula) {
    RandomSource random(31);
    constexpr std::uint32_t kInputs = 6;
    for (const neat::VectorTarget target : neat::runnableVectorTargets()) {
        for (int width : {2, 4, 8}) {
            const neat::NodeGroupKernel kernel = [target, width] {
                const neat::VectorTargetScope only(target);
                return neat::nodeGroupKernel(width);
            }();
            for (int trial = 0; trial < 300; ++trial) {
                // The inputs, then the slots the groups write, one per node.
                std::vector<neat::NodeGroup> groups;
                std::vector<neat::NodeGroupStep> steps;
                std::uint32_t next = kInputs;
                const int groupCount = 1 + trial % 4;
                for (int g = 0; g < groupCount; ++g) {
                    neat::NodeGroup group{};
                    group.nodes = 1 + static_cast<std::uint32_t>(random.uniformReal() * width);
                    group.stepCount = static_cast<std::uint32_t>(random.uniformReal() * 5.0);
                    group.sharedSources = trial % 2 == 0;
                    group.contiguousTargets = trial % 3 != 0;
                    // Lanes past the group's nodes repeat its last node, as the
                    // network builds them.
                    const auto own = [&group](int lane) {
                        return std::min(static_cast<std::uint32_t>(lane), group.nodes - 1);
                    };
                    for (int lane = 0; lane < neat::kMaxGroupNodes; ++lane) {
                        // Scattered: the lanes fill their slots backwards.
                        group.target[lane] =
                            next +
                            (group.contiguousTargets ? own(lane) : group.nodes - 1 - own(lane));
                        if (own(lane) == static_cast<std::uint32_t>(lane)) {
                            group.bias[lane] = random.gaussian(0.0, 2.0);
                            group.response[lane] = random.gaussian(1.0, 1.0);
                        } else {
                            group.bias[lane] = group.bias[own(lane)];
                            group.response[lane] = group.response[own(lane)];
                        }
                    }
                    for (std::uint32_t i = 0; i < group.stepCount; ++i) {
                        neat::NodeGroupStep step{};
                        for (int lane = 0; lane < neat::kMaxGroupNodes; ++lane) {
                            if (own(lane) != static_cast<std::uint32_t>(lane)) {
                                step.weight[lane] = step.weight[own(lane)];
                                step.source[lane] = step.source[own(lane)];
                                continue;
                            }
                            step.weight[lane] = random.gaussian(0.0, 3.0);
                            // Any value written before this group.
                            step.source[lane] =
                                group.sharedSources && lane > 0
                                    ? step.source[0]
                                    : static_cast<std::uint32_t>(random.uniformReal() * next);
                        }
                        steps.push_back(step);
                    }
                    next += group.nodes;
                    groups.push_back(group);
                }
                std::vector<double> values = edgeInputs(random, kInputs);
                values.resize(next, -7.0);
                std::vector<double> expected = values;
                const neat::NodeGroupStep* step = steps.data();
                for (const neat::NodeGroup& group : groups) {
                    for (std::uint32_t lane = 0; lane < group.nodes; ++lane) {
                        double sum = 0.0;
                        for (std::uint32_t i = 0; i < group.stepCount; ++i) {
                            const double weighted =
                                expected[step[i].source[lane]] * step[i].weight[lane];
                            sum = i == 0 ? weighted : sum + weighted;
                        }
                        expected[group.target[lane]] =
                            neat::sigmoid(group.bias[lane] + group.response[lane] * sum);
                    }
                    step += group.stepCount;
                }
                kernel(groups.data(), groups.data() + groups.size(), steps.data(), values.data());
                for (std::size_t i = 0; i < values.size(); ++i) {
                    ASSERT_TRUE(sameBits(values[i], expected[i]))
                        << neat::vectorTargetName(target) << " width " << width << " trial "
                        << trial << " value " << i << ": " << values[i] << " against "
                        << expected[i];
                }
            }
        }
    }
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
                const double expected =
                    plainOutputs(genome, 1, inputs, neat::NodeFormulas::Definitions)[0];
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
