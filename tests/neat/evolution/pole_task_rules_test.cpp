#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cart_poles.h"
#include "files/regular_file.h"
#include "neat/config/config.h"
#include "neat/evolution/population.h"
#include "neat/genome/genome_text.h"
#include "neat/network/recurrent_network.h"
#include "pole_task.h"

// The pole tasks' rules held against numbers worked out outside the task's
// code: what the network without velocities sees, its fitness, how long a
// trial and a success last, and how many of the other starts a stored
// controller balances.
namespace {

using cart_poles::State;
namespace nv = pole_task::without_velocities;

neat::Genome storedGenome(const std::string& name) {
    return neat::parseGenome(
        files::readRegularFile(std::string(POLE_GENOMES_DIR) + "/" + name, 1 << 16));
}

const neat::Config& nvConfig() {
    static const neat::Config config = neat::Config::load(POLES_NV_CONFIG_PATH);
    return config;
}

double degrees(double value) {
    return value * 3.14159265358979323846 / 180.0;
}

TEST(PolesWithoutVelocities, NetworkSeesThePositionAndBothAnglesButNoSpeed) {
    EXPECT_EQ(nvConfig().genome.numInputs, 3);
    EXPECT_FALSE(nvConfig().genome.feedForward);

    // The same positions at rest and moving fast every way.
    const State still{1.2, 0.0, 0.05, 0.0, -0.02, 0.0};
    const State moving{1.2, -2.0, 0.05, 3.0, -0.02, -9.0};
    const State otherMoving{1.2, 0.7, 0.05, -1.3, -0.02, 4.0};
    double seen[3][6];
    std::size_t counts[3];
    const State* states[3] = {&still, &moving, &otherMoving};
    for (int i = 0; i < 3; ++i) {
        std::fill(std::begin(seen[i]), std::end(seen[i]), 0.0);
        counts[i] = nv::observe(*states[i], seen[i]);
    }
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(counts[i], 3u) << "state " << i;
        // x by the track's half-length 2.4 m, the angles by 0.1 rad.
        EXPECT_DOUBLE_EQ(seen[i][0], 0.5) << "state " << i;
        EXPECT_DOUBLE_EQ(seen[i][1], 0.5) << "state " << i;
        EXPECT_DOUBLE_EQ(seen[i][2], -0.2) << "state " << i;
    }
}

// A network with no connection and an identity output gives its bias every
// action, a fixed force of (2 bias - 1) * 10 N. Held at 0 N or 10 N the
// poles fall within the first 100 actions, before damping counts, so the
// fitness is 0.1 t / 1000 for the t actions they stayed up. t is counted
// here by acting on the standard start (the long pole at 1 degree, all else
// 0) until a pole passes 36 degrees.
TEST(PolesWithoutVelocities, FitnessOfAFixedForceIsATenthOfTheActionsItLastsOverAThousand) {
    struct Case {
        double bias;
        long actionsUp;
    };
    const Case cases[] = {{0.5, 28}, {1.0, 4}};
    for (const Case& c : cases) {
        State state;
        state.longAngle = degrees(1.0);
        const double force = (2.0 * c.bias - 1.0) * 10.0;
        long up = 0;
        while (true) {
            state = cart_poles::act(state, force);
            if (std::abs(state.longAngle) > degrees(36.0) ||
                std::abs(state.shortAngle) > degrees(36.0) || std::abs(state.x) > 2.4) {
                break;
            }
            ++up;
        }
        EXPECT_EQ(up, c.actionsUp) << "bias " << c.bias;

        neat::Genome genome;
        genome.numOutputs = 1;
        neat::NodeGene output;
        output.key = 0;
        output.bias = c.bias;
        output.activation = neat::Activation::Identity;
        genome.nodes[0] = output;
        EXPECT_DOUBLE_EQ(nv::fitness(genome, nvConfig()), 0.1 * static_cast<double>(up) / 1000.0)
            << "bias " << c.bias;
    }
}

// Fitness by the published rule, computed apart from the task's code: a
// trial of at most 1,000 actions from the standard start, the network
// seeing x / 2.4 and both angles / 0.1; then
//     0.1 t / 1000 + 0.9 * 0.75 / (sum over the last 100 actions of
//                                  |x| + |x'| + |a1| + |a1'|)
// with the second term only once the poles have stayed up 100 actions.
struct Trial {
    long actionsUp = 0;
    double fitness = 0.0;
};

Trial publishedFitness(const neat::Genome& genome) {
    neat::RecurrentNetwork network = neat::RecurrentNetwork::create(genome, nvConfig());
    State state;
    state.longAngle = degrees(1.0);
    std::vector<double> swings;
    long up = 0;
    for (; up < 1000; ++up) {
        const double output =
            network.activate({state.x / 2.4, state.longAngle / 0.1, state.shortAngle / 0.1})[0];
        state = cart_poles::act(state, (2.0 * output - 1.0) * 10.0);
        if (std::abs(state.longAngle) > degrees(36.0) ||
            std::abs(state.shortAngle) > degrees(36.0) || std::abs(state.x) > 2.4) {
            break;
        }
        swings.push_back(std::abs(state.x) + std::abs(state.xSpeed) + std::abs(state.longAngle) +
                         std::abs(state.longSpeed));
    }
    double damping = 0.0;
    if (up >= 100) {
        double sum = 0.0;
        for (std::size_t i = swings.size() - 100; i < swings.size(); ++i) {
            sum += swings[i];
        }
        damping = std::min(0.75 / sum, 10.0);
    }
    return {up, 0.1 * static_cast<double>(up) / 1000.0 + 0.9 * damping};
}

TEST(PolesWithoutVelocities, FitnessRewardsLastingAndDampingTheLast100Actions) {
    struct Case {
        const char* genome;
        long actionsUp;
    };
    const Case cases[] = {{"nv_falls_after_146.txt", 146}, {"nv_seed2_winner.txt", 1000}};
    for (const Case& c : cases) {
        const Trial expected = publishedFitness(storedGenome(c.genome));
        ASSERT_EQ(expected.actionsUp, c.actionsUp) << c.genome;
        const double fitness = nv::fitness(storedGenome(c.genome), nvConfig());
        // The damping term is most of it: without it the fitness would be
        // the 0.1 t / 1000 alone.
        EXPECT_GT(fitness, 0.1 * static_cast<double>(c.actionsUp) / 1000.0 + 0.001) << c.genome;
        // The sums run in another order, so the last bits may differ.
        EXPECT_NEAR(fitness, expected.fitness, 1e-12 * expected.fitness) << c.genome;
    }
}

// Stored controllers on either side of the success rule: 100,000 actions
// from the standard start, and 1,000 actions from at least 200 of the 625
// other starts, each with the network's memory cleared.
TEST(PolesWithoutVelocities, SuccessNeedsTheLongRunAnd200Of625Starts) {
    struct Case {
        const char* genome;
        long standardActions;
        int generalized;
        bool solves;
    };
    const Case cases[] = {
        {"nv_seed2_winner.txt", 100000, 304, true},
        {"nv_generalizes_168.txt", 100000, 168, false},
        {"nv_falls_after_3982.txt", 3982, 248, false},
    };
    for (const Case& c : cases) {
        const neat::Genome genome = storedGenome(c.genome);
        neat::RecurrentNetwork network = neat::RecurrentNetwork::create(genome, nvConfig());
        State start;
        start.longAngle = degrees(1.0);
        EXPECT_EQ(pole_task::actionsBalanced(network, nv::observe, start, 100000),
                  c.standardActions)
            << c.genome;
        EXPECT_EQ(nv::generalizedStarts(network), c.generalized) << c.genome;
        EXPECT_EQ(nv::solves(genome, nvConfig()), c.solves) << c.genome;
    }
}

// The stored winner is what the shipped configuration evolves from seed 2,
// so the figures above are those of a real run.
TEST(PolesWithoutVelocities, RunFromSeed2EndsWithTheStoredWinner) {
    neat::Population population(nvConfig(), 2);
    population.run(nv::evaluate, 300);
    EXPECT_EQ(neat::toText(population.winner()),
              neat::toText(storedGenome("nv_seed2_winner.txt")));
}

// With velocities the fitness is the number of actions the poles stay up
// from the standard start, and a run succeeds at 100,000 of them.
TEST(PolesWithVelocities, FitnessCountsActionsUpTo100000) {
    const neat::Config config = neat::Config::load(POLES_CONFIG_PATH);
    const neat::Genome genome = storedGenome("falls_after_20876.txt");
    EXPECT_EQ(pole_task::with_velocities::balanced(genome, config), 20876);
    EXPECT_FALSE(pole_task::with_velocities::solves(genome, config));
}

}  // namespace
