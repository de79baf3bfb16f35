#pragma once

#include <cstdint>
#include <ostream>

#include "lab/common/survival_share.h"
#include "lab/train/champion_simplification.h"
#include "lab/train/train_settings.h"

namespace lab {

struct TrainOutcome {
    std::uint64_t seed = 0;
    int played = 0;  // generations of the whole run
    bool solved = false;
    long long genomeFrames = 0;  // frames played in this process, all genomes together
    // Of genomeFrames, those of validation, simplification and test: where a
    // run's time goes besides training.
    long long validationFrames = 0;
    int restarts = 0;
    Simplification simplification;
    double bestFitness = 0.0;
    SurvivalShare test;           // the champion on the test courses; 0 of 0 without
    const char* stopReason = "";  // as run.txt's stop-reason says
};

// A headless training run on every core (or `threads`): evolves a
// population, each generation scored on freshly drawn courses, and leaves
// in the output folder what the window leaves (the three statistics tables
// and genom.txt) plus run.txt, which names the seed and settings that repeat
// it. The same seed and settings give the same files whatever the number of
// threads, and a run resumed from a checkpoint the same files as one that
// never stopped. Progress goes to `out`, rewritten in place when `terminal`.
// Throws LabError / neat::ConfigError naming the file or option at fault,
// before anything is written when the fault is in the input.
TrainOutcome runTraining(const TrainSettings& settings, std::ostream& out, bool terminal);

}  // namespace lab
