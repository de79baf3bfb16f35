#pragma once

#include <string>

#include "display/display.h"
#include "game/generation_world.h"
#include "random/random_source.h"

namespace window {

// What lives for the whole process and every generation shares: the window
// and font, the random source the obstacles draw from, and the generation
// counter shown in the status line. The first generation shows as 0, so the
// counter starts one below it. `activity` says what the run is doing and with
// which file, in words that complete "out of memory while ...": the context
// of a failure that carries none of its own.
struct Session {
    display::Display& display;
    RandomSource& obstacleRandom;
    int generation = -1;
    std::string activity = "starting the training run";
    // The lists of the last generation's world, lent to the next one.
    game::GenerationWorld::Storage worldStorage{};
};

}  // namespace window
