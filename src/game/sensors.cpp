#include "game/sensors.h"

#include "playfield/constants.h"

namespace game {

std::array<double, SENSOR_COUNT> sensorValues(const playfield::Ball& ball,
                                              const playfield::Obstacle& obstacle) {
    // From the ball's right edge to the pipes' left edge; negative while they
    // overlap.
    const int dist_to_pipe = obstacle.xpos - (ball.xpos + ball.radius);
    // From the ball's bottom down to the lower pipe's top.
    const double dist_to_lower_pipe = obstacle.ypos - (ball.ypos + ball.radius);
    // From the upper pipe's lower end down to the ball's top.
    const double dist_to_upper_pipe = obstacle.ypos - obstacle.hole - (ball.ypos - ball.radius);
    return {ball.ypos / playfield::GAME_HEIGHT,
            static_cast<double>(dist_to_pipe) / playfield::OBSTACLE_SPACE_BETWEEN,
            dist_to_lower_pipe / playfield::OBSTACLE_SPACE_BETWEEN,
            dist_to_upper_pipe / playfield::OBSTACLE_SPACE_BETWEEN};
}

}  // namespace game
