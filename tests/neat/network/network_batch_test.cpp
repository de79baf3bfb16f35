/*
 * Checks batched network evaluation with two kinds of test. The parameterised one grows or
 * perturbs genomes, plans each one and its renumbered copies, builds a batch from the first plan,
 * loads every plan into its own lane and compares the output rows with what each network's own
 * activation returns. The other pins down the notion of shape the first relies on: new numbers
 * keep it, while a changed function or a disabled connection breaks it. Random draws come from
 * fixed seeds, and their order matters: an added or removed draw changes every genome and input
 * after it.
 */
#include "neat/network/network_batch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <vector>

#include "neat/genome/innovation_tracker.h"
#include "neat/network/feed_forward_network.h"
#include "neat/network/vector_targets.h"
#include "random/random_source.h"
#include "test_support.h"

// Networks of one shape evaluated side by side, held lane by lane against
// the scalar evaluation of each network on its own.
namespace {

using neat::Genome;
using neat::kBatchLanes;

// Stricter than ==, since 0.0 and -0.0 compare equal but differ in their sign bit and so fail
// here. Looser only for NaN: any two NaNs match, whatever their sign or payload.
bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// `genome` with fresh weights, biases and responses and its structure kept:
// a network of the same shape.
Genome withNewNumbers(const Genome& genome, RandomSource& random) {
    Genome variant = genome;
    for (auto& entry : variant.connections) {
        entry.second.weight = random.gaussian(0.0, 4.0);
    }
    for (auto& entry : variant.nodes) {
        entry.second.bias = random.gaussian(0.0, 4.0);
        entry.second.response = random.gaussian(1.0, 0.5);
    }
    return variant;
}

// Inputs from the game's range, from far beyond it, and the values at which
// the sigmoid's clamp and the arithmetic have edges.
double someInput(RandomSource& random) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double kEdges[] = {0.0,    -0.0, 60.0,  -60.0,  1e300,
                             -1e300, kInf, -kInf, 3e-310, std::numeric_limits<double>::quiet_NaN()};
    // Ten of the sixteen equal slices select an edge value. A draw of 0.5 gives index 8, the
    // subnormal 3e-310; a draw of 0.7 gives 11, past the table, so a second draw supplies an
    // ordinary value.
    const auto pick = static_cast<std::size_t>(random.uniformReal() * 16.0);
    return pick < 10 ? kEdges[pick] : random.gaussian(0.0, 2.0);
}

struct BatchCase {
    const char* name;
    int inputs;
    int outputs;
    int hidden;
    neat::InitialConnection connection;
    bool everyFunction;   // all activations and aggregations, else sum and sigmoid
    bool structureGrows;  // mutations add and remove nodes and connections
};

// GoogleTest prints a failing case's parameter through this operator; without it the report would
// show the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const BatchCase& c) {
    return out << c.name;
}

// Fields run inputs, outputs, hidden, so game_4_8_1 is written 4, 1, 8. Each name becomes part of
// a test name and must stay unique and limited to letters, digits and underscores.
const BatchCase kCases[] = {
    {"game_4_8_1", 4, 1, 8, neat::InitialConnection::Full, false, false},
    {"no_hidden", 3, 2, 0, neat::InitialConnection::Full, false, false},
    {"wide_layers", 12, 5, 30, neat::InitialConnection::Full, false, false},
    {"partial_and_disabled", 5, 2, 11, neat::InitialConnection::Partial, false, true},
    {"grown_sum_sigmoid", 4, 3, 3, neat::InitialConnection::Full, false, true},
    {"every_function", 4, 3, 6, neat::InitialConnection::Full, true, true},
};

class BatchAgainstScalar : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchAgainstScalar, EveryLaneGivesItsNetworksOutputsToTheBit) {
    const BatchCase c = GetParam();
    neat::GenomeConfig config = neat_test::busyMutationConfig(c.inputs, c.outputs, true);
    config.numHidden = c.hidden;
    config.initialConnection = c.connection;
    config.initialConnectionProbability = 0.6;
    // With a single option listed for each, no node can be given another function from the
    // configuration.
    if (!c.everyFunction) {
        config.activation = {"sigmoid", {"sigmoid"}, 0.0};
        config.aggregation = {"sum", {"sum"}, 0.0};
    }
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config);
    // Declared outside the target loop, so the sequence runs on from target to target and each one
    // meets different genomes rather than a replay of the first one's.
    RandomSource random(404);
    int compared = 0;
    int disabledSeen = 0;
    // Every target this processor runs, held against the networks evaluated
    // on their own.
    for (const neat::VectorTarget target : neat::runnableVectorTargets()) {
        const std::string path = neat::vectorTargetName(target);
        for (int genomeIndex = 0; genomeIndex < 10; ++genomeIndex) {
            Genome genome = Genome::createNew(genomeIndex, config, tracker, random);
            for (int round = 0; round < 6; ++round) {
                if (c.structureGrows) {
                    genome.mutate(config, tracker, random);
                } else {
                    genome.mutateAttributes(config, random);
                }
                // Counts rounds, not connections, and does so before the canBatch check, so a
                // network skipped below still counts.
                disabledSeen += genome.enabledConnectionCount() < genome.connectionCount() ? 1 : 0;
                // Lane 0 is the genome itself, the others share its shape.
                std::vector<Genome> lanes{genome};
                while (lanes.size() < kBatchLanes) {
                    lanes.push_back(withNewNumbers(genome, random));
                }
                std::vector<neat::NetworkPlan> plans(kBatchLanes);
                std::vector<neat::FeedForwardNetwork> networks;
                for (std::size_t lane = 0; lane < kBatchLanes; ++lane) {
                    neat::planNetwork(lanes[lane], config, plans[lane]);
                    // The batch is built from plans[0] alone, so the other lanes can be loaded
                    // only if their shape equals it. The hash check goes one way: equal shapes
                    // must hash alike, but nothing here demands that different shapes hash apart.
                    ASSERT_TRUE(neat::sameShape(plans[0], plans[lane]));
                    ASSERT_EQ(neat::shapeHash(plans[0]), neat::shapeHash(plans[lane]));
                    networks.push_back(neat::FeedForwardNetwork::create(lanes[lane], config));
                }
                // Skips only this round's comparison; the genome carries on mutating and may be
                // batchable in a later round.
                if (!neat::NetworkBatch::canBatch(plans[0])) {
                    continue;
                }
                // The lambda is called on the spot to limit the scope object's life to the
                // construction. It is gone before load and evaluate run, so the batch has to stay
                // with the target it was built under.
                neat::NetworkBatch batch = [&plans, target] {
                    const neat::VectorTargetScope only(target);
                    return neat::NetworkBatch(plans[0]);
                }();
                for (std::size_t lane = 0; lane < kBatchLanes; ++lane) {
                    batch.load(lane, plans[lane]);
                }
                for (int sample = 0; sample < 5; ++sample) {
                    std::vector<std::vector<double>> inputs(kBatchLanes);
                    for (std::size_t lane = 0; lane < kBatchLanes; ++lane) {
                        for (int i = 0; i < c.inputs; ++i) {
                            inputs[lane].push_back(sample == 0 ? 0.0 : someInput(random));
                            // The batch stores a row per input with one column per lane, the
                            // transpose of inputs[lane][i]. Both are filled from the same value,
                            // so the scalar networks later see exactly what the batch saw.
                            batch.inputRow(static_cast<std::size_t>(i))[lane] = inputs[lane].back();
                        }
                    }
                    // Every other sample evaluates the first lanes only, as a
                    // caller with few networks left does: the lanes beyond
                    // keep the outputs of the sample before.
                    const std::size_t evaluated =
                        sample % 2 == 1 ? neat::kBatchLaneStep : kBatchLanes;
                    // Sample 0 evaluates every lane, so by sample 1 the lanes beyond hold real
                    // outputs to preserve. On even samples evaluated equals kBatchLanes and this
                    // stays empty.
                    std::vector<double> kept;
                    for (std::size_t k = 0; k < plans[0].outputIndices.size(); ++k) {
                        for (std::size_t lane = evaluated; lane < kBatchLanes; ++lane) {
                            kept.push_back(batch.outputRow(k)[lane]);
                        }
                    }
                    batch.evaluate(evaluated);
                    std::size_t keptAt = 0;
                    // Must visit outputs and lanes in the same order as the loop that filled kept,
                    // because keptAt simply counts along.
                    for (std::size_t k = 0; k < plans[0].outputIndices.size(); ++k) {
                        for (std::size_t lane = evaluated; lane < kBatchLanes; ++lane) {
                            ASSERT_TRUE(sameBits(batch.outputRow(k)[lane], kept[keptAt++]))
                                << "target " << path << " lane " << lane << " beyond the "
                                << evaluated << " evaluated changed";
                        }
                    }
                    for (std::size_t lane = 0; lane < evaluated; ++lane) {
                        const neat::NetworkOutputs expected = networks[lane].activate(inputs[lane]);
                        for (std::size_t k = 0; k < expected.size(); ++k) {
                            ASSERT_TRUE(sameBits(batch.outputRow(k)[lane], expected[k]))
                                << "target " << path << " genome " << genomeIndex << " round "
                                << round << " lane " << lane << " output " << k << ": "
                                << batch.outputRow(k)[lane] << " against " << expected[k];
                        }
                    }
                    ++compared;
                }
            }
        }
    }
    // Guards against passing by skipping. Each target offers 10 genomes x 6 rounds x 5 samples =
    // 300 comparisons, and more than 100 in total needs at least 21 batchable plans.
    EXPECT_GT(compared, 100);
    // Makes sure the case named for disabled connections really met some.
    if (c.connection == neat::InitialConnection::Partial) {
        EXPECT_GT(disabledSeen, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, BatchAgainstScalar, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NetworkShape, DiffersWithStructureAndFunctionsNotWithNumbers) {
    neat::GenomeConfig config = neat_test::busyMutationConfig(4, 1, true);
    config.numHidden = 3;
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config);
    RandomSource random(5);
    const Genome genome = Genome::createNew(1, config, tracker, random);
    neat::NetworkPlan plan;
    // Reused for every variant below, so each planNetwork call has to replace the previous plan
    // completely.
    neat::NetworkPlan other;
    neat::planNetwork(genome, config, plan);

    // The variant is a temporary destroyed before the comparison, so its plan must stand without
    // the genome.
    neat::planNetwork(withNewNumbers(genome, random), config, other);
    EXPECT_TRUE(neat::sameShape(plan, other));

    Genome otherFunction = genome;
    // Relies on a node with key 0 existing and not already being Tanh; a new seed or configuration
    // has to keep both true.
    otherFunction.nodes.find(0)->second.activation = neat::Activation::Tanh;
    neat::planNetwork(otherFunction, config, other);
    EXPECT_FALSE(neat::sameShape(plan, other));

    Genome disabled = genome;
    // One disabled connection is enough to change the shape, even though its gene stays in the
    // genome.
    disabled.connections.begin()->second.enabled = false;
    neat::planNetwork(disabled, config, other);
    EXPECT_FALSE(neat::sameShape(plan, other));

    Genome unconnected = genome;
    // With every connection off, the plan reports itself unconnected and canBatch refuses it,
    // which is one way the batch test above comes to skip a round.
    for (auto& entry : unconnected.connections) {
        entry.second.enabled = false;
    }
    neat::planNetwork(unconnected, config, other);
    EXPECT_FALSE(other.connected);
    EXPECT_FALSE(neat::NetworkBatch::canBatch(other));
    EXPECT_FALSE(neat::sameShape(plan, other));
}

}  // namespace
