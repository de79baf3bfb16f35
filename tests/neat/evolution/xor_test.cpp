#include <gtest/gtest.h>

#include <cstdint>

#include "neat/config/config.h"
#include "neat/evolution/population.h"
#include "xor_task.h"

namespace {

// The shipped XOR example evolves a working network from minimal ones
// (inputs wired straight to the output, no hidden node) on each seed.
class XorEvolution : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(XorEvolution, FindsANetworkThatComputesXor) {
    const neat::Config config = neat::Config::load(XOR_CONFIG_PATH);
    ASSERT_EQ(config.genome.numInputs, 2);
    ASSERT_EQ(config.genome.numOutputs, 1);
    ASSERT_EQ(config.genome.numHidden, 0);
    ASSERT_GT(config.run.fitnessThreshold, 3.75) << "the threshold must imply the success rule";

    neat::Population population(config, GetParam());
    population.run(xor_task::evaluate, 300);
    const neat::Genome winner = population.winner();

    ASSERT_TRUE(winner.fitness.has_value());
    EXPECT_GE(*winner.fitness, config.run.fitnessThreshold);
    EXPECT_TRUE(xor_task::solves(winner, config));
    // XOR is not linearly separable: with sigmoid nodes only, no network
    // without a hidden node solves it.
    if (config.genome.activation.options == std::vector<std::string>{"sigmoid"}) {
        EXPECT_GE(winner.hiddenNodeCount(), 1);
    }
    EXPECT_NO_THROW(winner.validate(config.genome));
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, XorEvolution, ::testing::Values(1u, 42u, 977u));

}  // namespace
