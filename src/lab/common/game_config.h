#pragma once

#include <string>

#include "game/game_config.h"
#include "game/shipped_files.h"

// Kept only for lab/sweep and lab/compare until they include game/game_config.h and
// game/shipped_files.h and call game::shippedFilePath; remove it then.

namespace lab {

using game::LAB_CONFIG_FILE;

inline std::string defaultConfigPath(const char* file = game::WINDOW_CONFIG_FILE) {
    return game::shippedFilePath(file);
}

}  // namespace lab
