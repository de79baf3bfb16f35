/*
 * Drives eval_genoms directly and through run, and checks what they leave in the Session, the
 * genomes, the window and the work folder. A Session ties together the display, the random source
 * and the generation counter, which starts at -1 so that the first generation counted is 0. Tests
 * that play a generation install the floor picture first, because eval_genoms needs it before it
 * counts. Results are read back from the test's own genome vector, which the list made by listOf
 * refers to.
 */
#include "window/eval_genoms.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "draw/draw_error.h"
#include "neat/config/config.h"
#include "support/genome_list.h"
#include "support/known_genomes.h"
#include "support/work_dir.h"
#include "window/training_run.h"

namespace window {

namespace {

// A configuration the game accepts whose networks never jump, so that every
// generation lasts 39 frames.
const char* const NEVER_JUMP_CONFIG =
    "[run]\npopulation_size = 3\nfitness_criterion = max\nfitness_threshold = 1000\n"
    "no_fitness_termination = true\nreset_on_extinction = true\n"
    "[genome]\nnum_inputs = 4\nnum_outputs = 1\nnum_hidden = 0\ninitial_connection = none\n"
    "feed_forward = true\n"
    "weight_init_mean = 0\nweight_init_stdev = 1\nweight_min = -30\nweight_max = 30\n"
    "weight_mutate_power = 0.5\nweight_mutate_rate = 0.8\nweight_replace_rate = 0.1\n"
    "bias_init_mean = -5\nbias_init_stdev = 0\nbias_min = -5\nbias_max = -5\n"
    "bias_mutate_power = 0\nbias_mutate_rate = 0\nbias_replace_rate = 0\n"
    "response_init_mean = 1\nresponse_init_stdev = 0\nresponse_min = 1\nresponse_max = 1\n"
    "response_mutate_power = 0\nresponse_mutate_rate = 0\nresponse_replace_rate = 0\n"
    "activation_default = sigmoid\nactivation_options = sigmoid\nactivation_mutate_rate = 0\n"
    "aggregation_default = sum\naggregation_options = sum\naggregation_mutate_rate = 0\n"
    "enabled_default = true\nenabled_mutate_rate = 0\n"
    "node_add_prob = 0\nnode_delete_prob = 0\nconn_add_prob = 0\nconn_delete_prob = 0\n"
    "[speciation]\ncompatibility_threshold = 3\ncompatibility_disjoint_coefficient = 1\n"
    "compatibility_weight_coefficient = 0.5\n"
    "[stagnation]\nmax_stagnation = 15\nspecies_fitness_func = max\nspecies_elitism = 1\n"
    "[reproduction]\nelitism = 1\nsurvival_threshold = 0.2\nmin_species_size = 1\n";

// Call this only once a Display exists, as the tests do, since SDL needs its event queue running
// to accept the event. SDL_PushEvent copies the event, so the local variable may go out of scope
// while the request is still waiting.
void requestClose() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// GoogleTest builds a new fixture for each test, so the folder and the configuration start fresh
// and nothing a test changes in them reaches the next one.
class EvalGenomsTest : public ::testing::Test {
  protected:
    WorkDir work;
    neat::Config config = gameConfig();
};

TEST_F(EvalGenomsTest, ScoresEveryGenomeAndCountsTheGeneration) {
    work.installFloor();
    display::Display display;
    RandomSource random(4);
    Session session{display, random, -1};
    std::vector<neat::Genome> genomes = {neverJumps(1), alwaysJumps(2), neverJumps(3)};

    eval_genoms(listOf(genomes), config, session);
    EXPECT_EQ(session.generation, 0);
    for (const neat::Genome& genome : genomes) {
        // The genome that always jumps earns the same credit as the two that never do: all three
        // are expected to last 39 frames.
        EXPECT_EQ(genome.fitness.value(), creditFor(39)) << "genome " << genome.key;
    }
    // The same genomes go in again with their fitness already set. Getting creditFor(39) a second
    // time shows that the score is started afresh, not added to the earlier one.
    eval_genoms(listOf(genomes), config, session);
    EXPECT_EQ(session.generation, 1);
    EXPECT_EQ(genomes[1].fitness.value(), creditFor(39)) << "the second generation starts at 0";
}

// The floor comes first: without it no generation is counted and no genome
// is touched.
TEST_F(EvalGenomsTest, MissingFloorPictureFailsBeforeTheGenerationStarts) {
    display::Display display;
    RandomSource random(4);
    Session session{display, random, -1};
    std::vector<neat::Genome> genomes = {neverJumps(1)};
    try {
        eval_genoms(listOf(genomes), config, session);
        FAIL() << "expected draw::DrawError";
    } catch (const draw::DrawError& error) {
        EXPECT_NE(std::string(error.what()).find("floor.png"), std::string::npos) << error.what();
    }
    // The counter still holds its starting value and the fitness is still empty, so the failure
    // came before either was written.
    EXPECT_EQ(session.generation, -1);
    EXPECT_FALSE(genomes[0].fitness.has_value());
}

TEST_F(EvalGenomsTest, EmptyGenerationIsCountedAndPlaysNoFrame) {
    work.installFloor();
    display::Display display;
    RandomSource random(4);
    // Starting from 6 instead of -1 shows that the counter is raised by one from whatever the
    // session holds, even when there is nobody to play.
    Session session{display, random, 6};
    eval_genoms(neat::GenomeList{}, config, session);
    EXPECT_EQ(session.generation, 7);
}

// A close request waiting when the first frame takes the window's events:
// the generation ends there and asks the run to stop.
TEST_F(EvalGenomsTest, CloseRequestStopsTheRunAndWritesNothing) {
    work.installFloor();
    display::Display display;
    RandomSource random(4);
    Session session{display, random, -1};
    std::vector<neat::Genome> genomes = {neverJumps(1), alwaysJumps(2)};
    // The request is queued after the display is built and before play begins, so it is already
    // waiting when the generation starts.
    requestClose();
    EXPECT_EQ(eval_genoms(listOf(genomes), config, session), neat::Evaluation::Stop);
    // A generation cut short still counts: the counter moves from -1 to 0 although the result is
    // Stop.
    EXPECT_EQ(session.generation, 0);
    EXPECT_EQ(work.files(), std::set<std::string>{"floor.png"});
    EXPECT_EQ(display.window().width(), 0) << "the window closes at once";
}

// Closed in the first generation, the training run returns at once (the
// program then ends with status 0): it saves no table, leaves an earlier
// "genom.txt" as it was and prints no genome.
TEST_F(EvalGenomsTest, CloseRequestDuringTrainingWritesNothing) {
    work.installFloor();
    work.write("config-params.txt", NEVER_JUMP_CONFIG);
    // This earlier result has to exist beforehand, otherwise the test could not tell a file left
    // alone from one that was never written.
    work.write("genom.txt", "an earlier run's genome\n");
    display::Display display;
    RandomSource random(4);
    Session session{display, random, -1};
    requestClose();
    ::testing::internal::CaptureStdout();
    run(work.file("config-params.txt"), session);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(session.generation, 0) << "the run ends in the generation that was closed";
    EXPECT_EQ(printed.find("Best genome"), std::string::npos) << printed;
    // The names alone would not reveal an overwritten genom.txt, so its content is compared as
    // well.
    EXPECT_EQ(work.files(), (std::set<std::string>{"floor.png", "config-params.txt", "genom.txt"}));
    EXPECT_EQ(work.read("genom.txt"), "an earlier run's genome\n");
}

// A configuration the game cannot drive is refused before the first
// generation: no floor is loaded (there is none here) and nothing is counted.
TEST_F(EvalGenomsTest, UnfitConfigurationStopsTheRunBeforeAnyGeneration) {
    std::string text = NEVER_JUMP_CONFIG;
    // 14 is the length of "num_inputs = 4", so exactly that setting is swapped. If the text above
    // stopped containing it, find would return npos and replace would throw std::out_of_range,
    // ending the test before run is reached.
    text.replace(text.find("num_inputs = 4"), 14, "num_inputs = 3");
    work.write("config-params.txt", text);
    // The path is kept in a variable because the expected message must begin with the same string
    // that run receives.
    const std::string configFile = work.file("config-params.txt");
    display::Display display;
    RandomSource random(4);
    Session session{display, random, -1};
    try {
        run(configFile, session);
        FAIL() << "expected neat::ConfigError";
    } catch (const neat::ConfigError& error) {
        EXPECT_EQ(std::string(error.what()),
                  configFile +
                      ": [genome] num_inputs: expected 4 (the game feeds four sensor values), "
                      "got 3");
    }
    EXPECT_EQ(session.generation, -1);
    EXPECT_EQ(work.files(), std::set<std::string>{"config-params.txt"});
}

}  // namespace

}  // namespace window
