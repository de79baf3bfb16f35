#include "playfield/constants.h"

#include <gtest/gtest.h>

#include "playfield/ball.h"
#include "playfield/obstacle.h"
#include "random/random_source.h"

namespace playfield {

namespace {

// The objects of the world start from the game's named numbers, so a
// literal written into one of them instead would show here once it drifts.
TEST(GameNumbers, AreTheOnesTheWorldsObjectsStartFrom) {
    const Ball ball;
    EXPECT_EQ(ball.xpos, BALL_X);
    EXPECT_EQ(ball.radius, BALL_RADIUS);
    EXPECT_EQ(ball.ypos, BALL_START_Y);
    EXPECT_EQ(ball.yvel, BALL_START_SPEED);
    EXPECT_EQ(ball.gravity, GRAVITY);
    Ball jumped;
    jumped.jump();
    EXPECT_EQ(jumped.yvel, JUMP_SPEED);

    // Falling without a jump, the ball comes to rest on the bottom limit.
    Ball falling;
    while (!falling.out_of_screen()) {
        falling.update();
    }
    EXPECT_EQ(falling.ypos, BALL_BOTTOM_LIMIT);

    RandomSource random(3);
    for (int i = 0; i < 200; ++i) {
        const Obstacle drawn(random);
        const Obstacle given(drawn.height, drawn.hole);
        for (const Obstacle& obstacle : {drawn, given}) {
            EXPECT_EQ(obstacle.width, OBSTACLE_WIDTH);
            EXPECT_EQ(obstacle.velocity, OBSTACLE_VELOCITY);
            EXPECT_EQ(obstacle.xpos, WINDOW_WIDTH);
            EXPECT_EQ(obstacle.ypos + obstacle.height, GAME_HEIGHT - FLOOR_BAND_HEIGHT);
        }
        ASSERT_GE(drawn.height, LOWER_PIPE_MIN);
        ASSERT_LE(drawn.height, LOWER_PIPE_MAX);
        ASSERT_GE(drawn.hole, HOLE_MIN);
        ASSERT_LE(drawn.hole, HOLE_MAX);
    }
}

}  // namespace

}  // namespace playfield
