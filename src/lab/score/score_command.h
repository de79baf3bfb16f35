#pragma once

#include <CLI/CLI.hpp>

namespace lab {

// Registers `zindle-lab score`: a saved genome on fresh courses, headless.
void addScoreCommand(CLI::App& app);

}  // namespace lab
