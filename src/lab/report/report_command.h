#pragma once

#include <CLI/CLI.hpp>

namespace lab {

// Registers `report [--dir DIR] [--out DIR] [--format png|svg]` on the lab
// program. Run, it draws a training run's tables and champion as pictures with
// an index.html. A failure is thrown (ReportError, one line naming the file)
// for the program's entry to print.
void addReportCommand(CLI::App& app);

}  // namespace lab
