#pragma once

#include <CLI/CLI.hpp>

// Registers `report [--dir DIR] [--out DIR] [--format png|svg]` on the lab
// program. Run, it draws a training run's tables and champion as pictures with
// an index.html; on failure it prints one line "zindle-lab: <file>: ..." on
// standard error and makes the program exit with status 1 (through
// CLI::RuntimeError, which CLI11 turns into the exit status without a message).
void addReportCommand(CLI::App& app);
