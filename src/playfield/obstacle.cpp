#include "playfield/obstacle.h"

#include "playfield/constants.h"

namespace playfield {

// The initialiser list runs in declaration order, so `height` is drawn before
// `hole` and `ypos` sees the drawn height.
Obstacle::Obstacle(RandomSource& random)
    : width(25),
      height(random.uniformInt(MIN_HEIGHT, MAX_HEIGHT)),
      hole(random.uniformInt(MIN_HOLE, MAX_HOLE)),
      xpos(WINDOW_WIDTH),
      ypos(GAME_HEIGHT - height - FLOOR_BAND_HEIGHT),
      velocity(2),
      color(draw::WHITE) {}

Obstacle::Obstacle(int lowerPipeHeight, int holeSize)
    : width(25),
      height(lowerPipeHeight),
      hole(holeSize),
      xpos(WINDOW_WIDTH),
      ypos(GAME_HEIGHT - height - FLOOR_BAND_HEIGHT),
      velocity(2),
      color(draw::WHITE) {}

void Obstacle::updatePosition() {
    xpos -= velocity;
}

void Obstacle::drawObstacle(draw::Canvas& window) const {
    window.fillRect(xpos, ypos, width, height, color);
    window.fillRect(xpos, 0, width, GAME_HEIGHT - height - hole - FLOOR_BAND_HEIGHT, color);
}

}  // namespace playfield
