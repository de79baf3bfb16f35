#pragma once

#include <cstdint>

#include "lab/common/survival_share.h"
#include "lab/train/champion_simplification.h"

namespace lab {

// What a training run is besides the engine: the settings that decide its
// fitness and how far it has come.
struct RunState {
    std::uint64_t seed = 0;
    int courses = 1;
    long maxFrames = 0;
    int played = 0;  // generations evaluated so far
    // The run is over: the champion's validation accepted it, or, without
    // validation, the configuration's fitness criterion was met.
    bool solved = false;
    int validationCourses = 0;  // most a candidate plays; 0: no validation, the engine's winner
    int candidates = 0;         // genomes validated per generation
    int hardCourses = 0;        // of `courses`, replays of courses the fittest failed
    int restartAfter = 0;       // generations without a better champion; 0: never
    int lastProgress = 0;       // generations played when the champion last improved
    int restarts = 0;
    SurvivalShare champion;  // the champion's validation record
    bool cutShort = false;   // --minutes ended the run (never checkpointed)
    int minutes = 0;
    // What simplifying the accepted champion did, after the generations
    // (never checkpointed).
    Simplification simplification;
};

// Why the run ended, as run.txt's stop-reason says: its champion was
// accepted, the configuration's fitness criterion was met (without
// validation), --minutes ran out, or the generations did.
const char* stopReasonOf(const RunState& run);

}  // namespace lab
