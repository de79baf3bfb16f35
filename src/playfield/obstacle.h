#pragma once

#include "draw/canvas.h"
#include "draw/color.h"
#include "playfield/constants.h"
#include "random/random_source.h"

namespace playfield {

// A pair of pipes scrolling leftwards: the lower pipe stands on the floor
// band, the upper pipe hangs from row 0, and the hole lies between them.
class Obstacle {
  public:
    // Draws `height` from LOWER_PIPE_MIN..LOWER_PIPE_MAX, then `hole` from
    // HOLE_MIN..HOLE_MAX (playfield/constants.h), from `random`.
    explicit Obstacle(RandomSource& random);
    // An obstacle of a course drawn beforehand: the two values a drawing
    // constructor would have taken from its random source.
    Obstacle(int lowerPipeHeight, int holeSize);

    // One frame's move to the left.
    void updatePosition();
    // Both pipes as filled rectangles, lower pipe first; clipped to `window`.
    void drawObstacle(draw::Canvas& window) const;

    // Fields in the order the constructor sets them.
    int width;          // px, both pipes
    int height;         // px, lower pipe, 50 .. 250
    int hole;           // px, gap between the pipes, 83 .. 166
    int xpos;           // px, left edge of both pipes
    int ypos;           // px, top row of the lower pipe = first row below the hole
    int velocity;       // px/frame, leftwards
    draw::Color color;  // both pipes
};

}  // namespace playfield
