#pragma once

#include <CLI/CLI.hpp>

namespace lab {

// Registers `zindle-lab compare SWEEP|RUN...`: the variants' survival shares
// and what they cost, side by side, with a rank test and a box plot page.
void addCompareCommand(CLI::App& app);

}  // namespace lab
