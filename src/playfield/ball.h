#pragma once

#include "draw/canvas.h"
#include "draw/color.h"
#include "playfield/obstacle.h"

namespace playfield {

// The player: a red disc at a fixed column that falls under gravity and can
// jump. Collisions use the bounding square of the disc, not the disc.
class Ball {
  public:
    Ball();

    // The disc centred on (xpos, ypos).
    void draw(draw::Canvas& window) const;
    // One frame: gravity, move, then clamp ypos to 0 .. 470 (yvel is kept).
    void update();
    // Whether the bounding square touches or overlaps either pipe.
    bool collide(const Obstacle& obstacle) const;
    // Whether ypos has reached the top limit 0 or the bottom limit 470.
    bool out_of_screen() const;
    // Replaces the vertical speed; the next update() moves.
    void jump();

    // Fields in the order the constructor sets them.
    int xpos;           // px, column of the centre; never changes
    double ypos;        // px, row of the centre, growing downwards
    int radius;         // px, also half the side of the bounding square
    draw::Color color;  // the disc
    double yvel;        // px/frame, positive downwards
    double gravity;     // px/frame², added to yvel every update
};

}  // namespace playfield
