/*
 * Moves the ball one frame at a time, draws it and tests it against the pipes and the field's
 * limits. update() changes speed before position, so a jump() shows in the next frame with gravity
 * already added: -7 + 0.3 = -6.7 px.
 */
#include "playfield/ball.h"

#include "playfield/constants.h"

namespace playfield {

Ball::Ball()
    : xpos(BALL_X),
      ypos(BALL_START_Y),
      radius(BALL_RADIUS),
      color(draw::RED),
      yvel(BALL_START_SPEED),
      gravity(GRAVITY) {}

void Ball::draw(draw::Canvas& window) const {
    window.fillCircle(xpos, ypos, radius, color);
}

void Ball::update() {
    const double bottomLimit = BALL_BOTTOM_LIMIT;
    yvel += gravity;
    ypos += yvel;
    if (ypos < 0) {
        ypos = 0;
    }
    if (ypos >= bottomLimit) {
        ypos = bottomLimit;
    }
}

bool Ball::collide(const Obstacle& obstacle) const {
    // Every comparison includes equality: edges that merely touch collide.
    const bool col_x =
        xpos + radius >= obstacle.xpos && obstacle.xpos + obstacle.width >= xpos - radius;
    const bool col_y =
        ypos + radius >= obstacle.ypos && obstacle.ypos + obstacle.height >= ypos - radius;
    // The upper pipe ends at ypos - hole: with ypos 380 and hole 100 that is row 280, so a centre
    // at row 290 or above touches it.
    const bool col_y2 = ypos + radius >= 0 && obstacle.ypos - obstacle.hole >= ypos - radius;
    return col_x && (col_y || col_y2);
}

bool Ball::out_of_screen() const {
    return ypos <= 0 || ypos >= BALL_BOTTOM_LIMIT;
}

void Ball::jump() {
    yvel = JUMP_SPEED;
}

}  // namespace playfield
