#pragma once

#include "display/display.h"
#include "random/random_source.h"

// What lives for the whole process and every generation shares: the window
// and font, the random source the obstacles draw from, and the generation
// counter shown in the status line. The first generation shows as 0, so the
// counter starts one below it.
struct Session {
    Display& display;
    RandomSource& obstacleRandom;
    int generation = -1;
};
