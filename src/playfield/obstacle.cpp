#include "playfield/obstacle.h"

#include "playfield/constants.h"

namespace playfield {

// The initialiser list runs in declaration order, so `height` is drawn before
// `hole` and `ypos` sees the drawn height.
Obstacle::Obstacle(RandomSource& random)
    : width(OBSTACLE_WIDTH),
      height(random.uniformInt(LOWER_PIPE_MIN, LOWER_PIPE_MAX)),
      hole(random.uniformInt(HOLE_MIN, HOLE_MAX)),
      xpos(WINDOW_WIDTH),
      ypos(GAME_HEIGHT - height - FLOOR_BAND_HEIGHT),
      velocity(OBSTACLE_VELOCITY),
      color(draw::WHITE) {}

Obstacle::Obstacle(int lowerPipeHeight, int holeSize)
    : width(OBSTACLE_WIDTH),
      height(lowerPipeHeight),
      hole(holeSize),
      xpos(WINDOW_WIDTH),
      ypos(GAME_HEIGHT - height - FLOOR_BAND_HEIGHT),
      velocity(OBSTACLE_VELOCITY),
      color(draw::WHITE) {}

void Obstacle::updatePosition() {
    xpos -= velocity;
}

void Obstacle::drawObstacle(draw::Canvas& window) const {
    window.fillRect(xpos, ypos, width, height, color);
    window.fillRect(xpos, 0, width, GAME_HEIGHT - height - hole - FLOOR_BAND_HEIGHT, color);
}

}  // namespace playfield
