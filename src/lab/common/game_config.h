#pragma once

#include <string>

#include "game/game_config.h"

namespace lab {

// The configuration of the lab's training recipe, shipped beside it too.
constexpr const char* LAB_CONFIG_FILE = "lab-params.txt";

// A configuration shipped beside the program, to be read with loadGameConfig
// like any other; score and play read the window's unless told otherwise.
std::string defaultConfigPath(const char* file = game::WINDOW_CONFIG_FILE);

}  // namespace lab
