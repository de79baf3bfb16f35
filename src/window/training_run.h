#pragma once

#include <string>

#include "window/session.h"

namespace window {

// The whole training run: reads the NEAT configuration from `config_file`,
// checks that it fits the game, evolves a fresh population for at most 30
// generations with eval_genoms playing each in the window, then saves the
// statistics tables (genome fitness, species sizes, species fitness; comma
// separated), replaces "genom.txt" in the working directory with the text of
// the winner followed by that of the statistics' best genome, and prints both
// as "Best genome:" blocks on standard output. When the window is closed, the
// run returns at once from the generation in play and writes and prints
// none of that.
// Throws, with a one-line message naming the file, when the configuration is
// missing, invalid or unfit, when "floor.png" cannot be loaded, or when a
// result cannot be written (standard output included); nothing after the
// failing step happens. Keeps session.activity up to date for failures that
// carry no context of their own.
void run(const std::string& config_file, Session& session);

}  // namespace window
