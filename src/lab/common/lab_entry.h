#pragma once

#include <CLI/CLI.hpp>

namespace lab {

// Exit statuses of zindle-lab: 0 after a normal end; 2 when the command line
// is not understood (an unknown subcommand or option, a missing or empty
// value, a number out of range); 1 for every other failure (a bad file, a
// result that cannot be written, output that was lost).
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Runs the command line on `app`, whose subcommands are registered: the one
// entry of zindle-lab and of the tests that run a subcommand in-process.
// Every failure is one line on standard error, "zindle-lab: <what>", and the
// status above. Whatever the subcommand printed is checked to have reached
// standard output. Also adds --version and refuses empty option values.
int runLabCommandLine(CLI::App& app, int argc, char** argv);

}  // namespace lab
