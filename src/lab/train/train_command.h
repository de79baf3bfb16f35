#pragma once

#include <CLI/CLI.hpp>

namespace lab {

// Registers `zindle-lab train`: headless training on every core. With
// `trains` false the command only reads and checks its options, values too,
// as a run would, so that another command
// can check a run's options with train's own parser before any run starts.
void addTrainCommand(CLI::App& app, bool trains = true);

}  // namespace lab
