#pragma once

#include <functional>

#include <CLI/CLI.hpp>

#include "lab/common/genome_choice.h"

namespace lab {

struct PlayOptions {
    GenomeChoiceOptions genome;
    bool noNetwork = false;
};

// Registers `zindle-lab play`: a saved genome in the window, course after
// course. Its options and help are the same in both programs that register
// it; only `play` differs: zindle-lab hands the command line to the player
// program (lab/play/player_program.h), which shows the window.
void addPlayCommand(CLI::App& app, std::function<void(const PlayOptions&)> play);

}  // namespace lab
