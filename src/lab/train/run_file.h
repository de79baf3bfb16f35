#pragma once

#include <string>

#include "game/game_config.h"
#include "lab/common/survival_share.h"
#include "lab/train/run_state.h"

namespace lab {

// The text of run.txt: the seed and settings that repeat the run, how far
// it came and why it stopped, the champion's validation record when the run
// validates, and its test share with the interval around it when it was
// tested (`test` 0 of 0 without). `generationBudget` is --generations, the
// most the run may play.
std::string runFileText(const RunState& run, const game::GameConfig& game, const char* stopReason,
                        const SurvivalShare& test, int generationBudget);

}  // namespace lab
