#pragma once

#include "lab/train/champion_validation.h"
#include "lab/train/run_state.h"

namespace lab {

// The lab's validation rule (ChampionValidation::Rule's defaults) with the
// run's settings: how many courses a candidate plays at most and how many
// candidates a generation gives.
ChampionValidation::Rule validationRule(const RunState& run);

}  // namespace lab
