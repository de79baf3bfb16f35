#pragma once

#include "lab/train/champion_validation.h"
#include "lab/train/run_state.h"

namespace lab {

// The lab's validation rule (ChampionValidation::Rule's defaults) with the
// run's settings: how many courses a candidate plays at most and how many
// candidates a generation gives.
ChampionValidation::Rule validationRule(const RunState& run);

// The fewest validation courses on which the rule can accept a candidate
// (one that survives every one of them): a smaller budget never accepts.
int fewestCoursesToAccept();

}  // namespace lab
