/*
 * Pins down the ball's motion, its limits and its collision square with worked numbers. The
 * expected values follow from one rule: an update adds 0.3 to the speed and then adds the speed to
 * the position, while a jump sets the speed to -7 whatever it was. Positions grow downwards, so a
 * negative speed rises. Collisions are checked against obstacles placed by obstacleAt, first
 * standing still and then scrolling past.
 */
#include "playfield/ball.h"

#include <gtest/gtest.h>

#include "random/random_source.h"
#include "support/obstacle_at.h"

namespace playfield {

namespace {

// 0.3 has no exact binary form, so repeated sums drift slightly and need a tolerance. Values that
// are assigned, such as the start and the clamped limits, are compared exactly.
constexpr double TOLERANCE = 1e-9;

TEST(Ball, StartsInTheMiddleAtRest) {
    const Ball ball;
    EXPECT_EQ(ball.xpos, 400);
    EXPECT_EQ(ball.ypos, 250.0);
    EXPECT_EQ(ball.radius, 10);
    EXPECT_EQ(ball.color, draw::RED);
    EXPECT_EQ(ball.yvel, 0.0);
    EXPECT_EQ(ball.gravity, 0.3);
    EXPECT_FALSE(ball.out_of_screen());
}

TEST(Ball, NeverJumpingFallsToTheBottomLimitOnThe38thUpdate) {
    Ball ball;
    for (int i = 0; i < 37; ++i) {
        ball.update();
        ASSERT_FALSE(ball.out_of_screen()) << "after update " << i + 1;
    }
    // After n updates the ball has fallen 0.3 * n(n+1)/2. For n = 37 that is 0.3 * 703 = 210.9,
    // and 250 + 210.9 = 460.9.
    EXPECT_NEAR(ball.ypos, 460.9, TOLERANCE);
    EXPECT_NEAR(ball.yvel, 11.1, TOLERANCE);

    ball.update();  // would reach 472.3
    EXPECT_EQ(ball.ypos, 470.0);
    EXPECT_NEAR(ball.yvel, 11.4, TOLERANCE) << "the clamp must not touch the speed";
    EXPECT_TRUE(ball.out_of_screen());
}

TEST(Ball, AlwaysJumpingRisesToTheTopLimitOnThe38thUpdate) {
    Ball ball;
    for (int i = 0; i < 37; ++i) {
        ball.jump();
        ball.update();
        ASSERT_FALSE(ball.out_of_screen()) << "after update " << i + 1;
        // Each jump resets the speed to -7 and the update makes it -6.7, so the ball climbs
        // evenly. 37 steps cover 247.9 of the 250 above it.
        ASSERT_NEAR(ball.ypos, 250.0 - 6.7 * (i + 1), TOLERANCE);
    }
    EXPECT_NEAR(ball.ypos, 2.1, TOLERANCE);

    ball.jump();
    ball.update();  // would reach -4.6
    EXPECT_EQ(ball.ypos, 0.0);
    EXPECT_NEAR(ball.yvel, -6.7, TOLERANCE);
    EXPECT_TRUE(ball.out_of_screen());
}

TEST(Ball, OneJumpGivesTheSameArcWhateverTheSpeedBefore) {
    for (const double speedBefore : {0.0, 5.5, -3.2, 11.4}) {
        Ball ball;
        ball.ypos = 300.0;
        ball.yvel = speedBefore;
        ball.jump();

        double previous = ball.ypos;
        // The speed after i updates is -7 + 0.3i, which is still -0.1 at i = 23. The height gained
        // by then is 7 * 23 - 0.3 * 276 = 78.2.
        for (int i = 1; i <= 23; ++i) {
            ball.update();
            ASSERT_LT(ball.ypos, previous) << "still rising at update " << i;
            previous = ball.ypos;
        }
        EXPECT_NEAR(ball.yvel, -0.1, TOLERANCE);
        EXPECT_NEAR(300.0 - ball.ypos, 78.2, TOLERANCE) << "top of the arc";

        ball.update();
        EXPECT_NEAR(ball.yvel, 0.2, TOLERANCE) << "24th update turns downwards";
        EXPECT_GT(ball.ypos, previous);

        for (int i = 25; i <= 45; ++i) {
            ball.update();
        }
        // By update 45 the rise is 315 - 0.3 * 1035 = 4.5; one more gives 322 - 324.3 = -2.3, so
        // the ball passes its starting height between the two. Starting from 300 keeps the whole
        // arc clear of both limits.
        EXPECT_NEAR(300.0 - ball.ypos, 4.5, TOLERANCE) << "45th update";
        ball.update();
        EXPECT_NEAR(ball.ypos - 300.0, 2.3, TOLERANCE) << "46th update";
    }
}

TEST(Ball, TwoJumpsBeforeAnUpdateActAsOne) {
    Ball once;
    Ball twice;
    once.yvel = twice.yvel = 4.0;
    once.jump();
    twice.jump();
    twice.jump();
    for (int i = 0; i < 10; ++i) {
        once.update();
        twice.update();
        // Both balls go through the same arithmetic, so exact equality holds. A jump that added to
        // the speed would part them at the first update.
        ASSERT_EQ(once.ypos, twice.ypos);
        ASSERT_EQ(once.yvel, twice.yvel);
    }
}

TEST(Ball, OutOfScreenExactlyAtTheLimits) {
    struct Case {
        double ypos;
        bool out;
    };
    // Both limits count as out, so a ball that update has clamped onto one is reported by
    // out_of_screen.
    for (const Case c : {Case{0.0, true}, Case{0.1, false}, Case{250.0, false}, Case{469.9, false},
                         Case{470.0, true}}) {
        Ball ball;
        ball.ypos = c.ypos;
        EXPECT_EQ(ball.out_of_screen(), c.out) << "ypos " << c.ypos;
    }
}

TEST(Ball, CollideUsesTheBoundingSquareWithTouchingEdges) {
    struct Case {
        const char* name;
        int obstacleX;
        double ballY;
        bool collides;
    };
    // Hole between rows 300 and 399: the lower pipe starts at 400.
    const Case cases[] = {
        // Horizontal overlap, with the ball at the level of the upper pipe.
        {"left edge one right of the square", 411, 250.0, false},
        {"left edge on the square's right edge", 410, 250.0, true},
        {"right edge on the square's left edge", 365, 250.0, true},
        {"right edge one left of the square", 364, 250.0, false},
        // The corner: the square touches the pipe although the disc does not.
        {"square's bottom on the pipe's top, at the corner", 410, 390.0, true},
        {"square just above the pipe, at the corner", 410, 389.9, false},
        // One pixel of clearance inside the hole is enough.
        {"top edge one below the hole's top", 390, 311.0, false},
        {"bottom edge one above the hole's bottom", 390, 389.0, false},
        {"top edge on the hole's top", 390, 310.0, true},
        {"bottom edge on the hole's bottom", 390, 390.0, true},
        {"centred in the hole", 390, 350.0, false},
        {"on the floor limit, under the lower pipe's top", 390, 470.0, true},
        {"at the top limit, in the upper pipe", 390, 0.0, true},
    };
    for (const Case& c : cases) {
        Ball ball;
        ball.ypos = c.ballY;
        EXPECT_EQ(ball.collide(obstacleAt(c.obstacleX, 400, 100)), c.collides) << c.name;
    }
}

TEST(Ball, ScrollingObstacleOverlapsTheColumnFromMove295To317) {
    Ball ball;  // at 250, level with the upper pipe of this obstacle
    Obstacle obstacle = obstacleAt(1000, 400, 100);
    for (int move = 1; move <= 400; ++move) {
        obstacle.updatePosition();
        // The obstacle moves 2 to the left each time. Move 295 puts it at 410, on the square's
        // right edge; move 317 puts it at 366, with its right edge at 391; move 318 brings that
        // edge to 389, past the square.
        EXPECT_EQ(ball.collide(obstacle), move >= 295 && move <= 317)
            << "move " << move << ", xpos " << obstacle.xpos;
    }
}

}  // namespace

}  // namespace playfield
