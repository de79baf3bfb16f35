#pragma once

#include <array>

#include "playfield/ball.h"
#include "playfield/obstacle.h"

namespace game {

// How many values a ball's network sees: its networks take this many inputs.
constexpr int SENSOR_COUNT = 4;

// The four values a ball's network sees, in the order the network takes
// them: the ball's height, the horizontal gap to the obstacle, the room below
// to the lower pipe, the room above to the upper pipe. All are double
// quotients: the gap is a whole number, and dividing it as one would round
// every distance under 300 px to 0.
std::array<double, SENSOR_COUNT> sensorValues(const playfield::Ball& ball,
                                              const playfield::Obstacle& obstacle);

}  // namespace game
