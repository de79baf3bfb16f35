#pragma once

#include "game/course.h"
#include "neat/config/config.h"
#include "neat/genome/genome.h"

namespace game {

// How one ball fared alone on one course.
struct AlonePlay {
    long frames = 0;       // frames its ball took part in, the last included
    double fitness = 0.0;  // FITNESS_PER_FRAME a frame, added up as in the window
};

// Plays `genome` alone on `course` until its ball is out or `maxFrames`
// frames have been played, whichever comes first; a ball that no pipe stops
// would otherwise keep the caller busy for ever. Balls never meet, so the
// result is what the genome would get in a window full of other balls on
// the same course. Leaves the course's fitness in the genome. The course must
// hold obstaclesForFrames(maxFrames) obstacles.
AlonePlay playAlone(neat::Genome& genome, const neat::Config& config, const Course& course,
                    long maxFrames);

}  // namespace game
