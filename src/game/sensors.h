#pragma once

#include <array>

#include "playfield/ball.h"
#include "playfield/obstacle.h"

namespace game {

// The four values a ball's network sees, in the order the network takes
// them: the ball's height, the horizontal gap to the obstacle, the room below
// to the lower pipe, the room above to the upper pipe. All are double
// quotients: the gap is a whole number, and dividing it as one would round
// every distance under 300 px to 0.
std::array<double, 4> sensorValues(const playfield::Ball& ball,
                                   const playfield::Obstacle& obstacle);

}  // namespace game
