#pragma once

#include "game/sensors.h"

namespace game {

// What each of the four values a ball's network sees is called wherever
// people read them (the replay's network panel, the report's network
// picture), in the order sensorValues() gives them; the network's input -k
// is entry k - 1.
constexpr const char* SENSOR_NAMES[SENSOR_COUNT] = {
    "height", "distance to pipe", "distance to lower pipe", "distance to upper pipe"};

}  // namespace game
