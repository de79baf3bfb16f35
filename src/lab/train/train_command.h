#pragma once

#include <CLI/CLI.hpp>

// Registers `zindle-lab train`: headless training on every core.
void addTrainCommand(CLI::App& app);
