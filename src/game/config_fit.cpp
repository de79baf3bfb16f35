/*
 * Tests a configuration's values one after another against what the game needs; the first that
 * does not fit throws, so a file with several misfits reports just one at a time.
 */
#include "game/config_fit.h"

#include "game/sensors.h"

namespace game {

namespace {

[[noreturn]] void misfit(const std::string& file, const std::string& key,
                         const std::string& expected, const std::string& got) {
    throw neat::ConfigError(file + ": " + key + ": expected " + expected + ", got " + got);
}

}  // namespace

void checkConfigFitsGame(const neat::Config& config, const std::string& file) {
    const neat::GenomeConfig& genome = config.genome;
    // Inputs must match exactly, whereas surplus outputs pass: one input too many throws, one
    // extra output does not.
    if (genome.numInputs != SENSOR_COUNT) {
        misfit(file, "[genome] num_inputs",
               std::to_string(SENSOR_COUNT) + " (the game feeds four sensor values)",
               std::to_string(genome.numInputs));
    }
    if (genome.numOutputs < 1) {
        misfit(file, "[genome] num_outputs", "at least 1 (the first output decides the jump)",
               std::to_string(genome.numOutputs));
    }
    // The reported value can be a literal, as this branch is reached for false alone.
    if (!genome.feedForward) {
        misfit(file, "[genome] feed_forward", "true (the game evaluates feed-forward networks)",
               "false");
    }
    if (config.run.populationSize < 1) {
        misfit(file, "[run] population_size", "at least 1 (every generation needs a ball)",
               std::to_string(config.run.populationSize));
    }
}

}  // namespace game
