#pragma once

#include <CLI/CLI.hpp>

namespace lab {

// Registers `zindle-lab sweep` (a grid of training runs handed to an
// executor) and `zindle-lab sweep-run` (one run of it, as every executor
// plays it).
void addSweepCommands(CLI::App& app);

}  // namespace lab
