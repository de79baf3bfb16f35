#pragma once

#include <CLI/CLI.hpp>

// Registers `zindle-lab play`: a saved genome in the window, course after
// course.
void addPlayCommand(CLI::App& app);
