#pragma once

#include <string>

#include "game/game_config.h"

namespace lab {

// The window's configuration, shipped beside the program as zindle finds its
// own; score and play read it unless told otherwise.
constexpr const char* WINDOW_CONFIG_FILE = "config-params.txt";
// The configuration of the lab's training recipe, shipped beside it too.
constexpr const char* LAB_CONFIG_FILE = "lab-params.txt";

// A configuration shipped beside the program, to be read with loadGameConfig
// like any other.
std::string defaultConfigPath(const char* file = WINDOW_CONFIG_FILE);

}  // namespace lab
