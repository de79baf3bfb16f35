/*
 * Checks which configurations the game accepts and what it says about the ones it refuses. Each
 * refused case spoils a fresh gameConfig() through its own change and compares the whole error
 * text, so rewording a message in checkConfigFitsGame means updating the table here. A separate
 * test holds the accepting side at the edges of the same limits.
 */
#include "game/config_fit.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "support/known_genomes.h"

namespace game {

namespace {

struct MisfitCase {
    const char* name;
    std::function<void(neat::Config&)> change;
    const char* message;  // after "game.txt: "
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failing case would be shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const MisfitCase& c) {
    return out << c.name;
}

class ConfigMisfit : public ::testing::TestWithParam<MisfitCase> {};

TEST_P(ConfigMisfit, IsOneLineNamingFileKeyAndWhatTheGameNeeds) {
    const MisfitCase& c = GetParam();
    neat::Config config = gameConfig();
    c.change(config);
    try {
        checkConfigFitsGame(config, "game.txt");
        // Reached only if nothing was thrown; FAIL() records the failure and returns, so the catch
        // below never sees it.
        FAIL() << "expected neat::ConfigError";
    } catch (const neat::ConfigError& error) {
        EXPECT_EQ(std::string(error.what()), std::string("game.txt: ") + c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ConfigMisfit,
    ::testing::Values(
        MisfitCase{"three_inputs", [](neat::Config& c) { c.genome.numInputs = 3; },
                   "[genome] num_inputs: expected 4 (the game feeds four sensor values), got 3"},
        MisfitCase{"five_inputs", [](neat::Config& c) { c.genome.numInputs = 5; },
                   "[genome] num_inputs: expected 4 (the game feeds four sensor values), got 5"},
        MisfitCase{"no_output", [](neat::Config& c) { c.genome.numOutputs = 0; },
                   "[genome] num_outputs: expected at least 1 (the first output decides the "
                   "jump), got 0"},
        MisfitCase{"recurrent", [](neat::Config& c) { c.genome.feedForward = false; },
                   "[genome] feed_forward: expected true (the game evaluates feed-forward "
                   "networks), got false"},
        MisfitCase{"no_genome", [](neat::Config& c) { c.run.populationSize = 0; },
                   "[run] population_size: expected at least 1 (every generation needs a ball), "
                   "got 0"},
        // The first misfit in file order is the one reported.
        MisfitCase{"inputs_before_population",
                   [](neat::Config& c) {
                       // Both keys are wrong, yet the expected text names only num_inputs with its
                       // 2, so checking the population first would fail this case.
                       c.genome.numInputs = 2;
                       c.run.populationSize = 0;
                   },
                   "[genome] num_inputs: expected 4 (the game feeds four sensor values), got 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigFit, AcceptsFourInputsAnyOutputsAndOneGenome) {
    neat::Config config = gameConfig();
    // The smallest population allowed: the no_genome case shows that 0 is refused.
    config.run.populationSize = 1;
    EXPECT_NO_THROW(checkConfigFitsGame(config, "game.txt"));
    config.genome.numOutputs = 3;  // only the first output is read
    EXPECT_NO_THROW(checkConfigFitsGame(config, "game.txt"));
}

}  // namespace

}  // namespace game
