#pragma once

#include <CLI/CLI.hpp>

// Registers `zindle-lab score`: a saved genome on fresh courses, headless.
void addScoreCommand(CLI::App& app);
