#pragma once

#include <string>

#include "neat/config/config.h"

namespace game {

// Checks that a configuration describes networks the game can drive: four
// inputs (the sensor values), at least one output (the first decides the
// jump), feed-forward networks and at least one genome per generation.
// Throws neat::ConfigError, one line naming `file`, the key, what the game
// needs and what the file gives.
void checkConfigFitsGame(const neat::Config& config, const std::string& file);

}  // namespace game
