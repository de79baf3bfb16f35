#pragma once

#include "playfield/obstacle.h"
#include "random/random_source.h"

// An obstacle with a chosen geometry instead of random draws; its lower pipe
// ends on row 479 like every real one.
inline playfield::Obstacle obstacleAt(int xpos, int ypos, int hole) {
    RandomSource random(1);
    playfield::Obstacle obstacle(random);
    obstacle.xpos = xpos;
    obstacle.ypos = ypos;
    obstacle.height = 480 - ypos;
    obstacle.hole = hole;
    return obstacle;
}
