/*
 * Pins an obstacle's starting state, the random draws behind its geometry, its movement and the
 * pixels it paints. The creation tests use seeded sources, so a failure repeats. The painting
 * tests choose a geometry through obstacleAt and hand it to expectPipes, which compares the whole
 * surface, so stray paint fails as surely as missing paint.
 */
#include "playfield/obstacle.h"

#include <gtest/gtest.h>

#include <set>

#include "draw/shapes.h"
#include "random/random_source.h"
#include "support/obstacle_at.h"

namespace playfield {

namespace {

TEST(Obstacle, StartsRightOfTheWindowStandingOnTheFloorBand) {
    RandomSource random(3);
    for (int i = 0; i < 100; ++i) {
        const Obstacle obstacle(random);
        EXPECT_EQ(obstacle.width, 25);
        EXPECT_EQ(obstacle.xpos, 1000);
        EXPECT_EQ(obstacle.velocity, 2);
        EXPECT_EQ(obstacle.color, draw::WHITE);
        EXPECT_EQ(obstacle.ypos + obstacle.height, 480);
    }
}

TEST(Obstacle, DrawsHeightThenHoleAndNothingElse) {
    RandomSource used(99);
    RandomSource reference(99);
    for (int i = 0; i < 20; ++i) {
        const Obstacle obstacle(used);
        EXPECT_EQ(obstacle.height, reference.uniformInt(50, 250));
        EXPECT_EQ(obstacle.hole, reference.uniformInt(83, 166));
    }
    // Both sources must now stand at the same point: an extra draw after the last obstacle's hole
    // would escape the loop but shift this one.
    EXPECT_EQ(used.uniformInt(0, 1 << 30), reference.uniformInt(0, 1 << 30));
}

TEST(Obstacle, OverManyCreationsEveryValueOfBothRangesOccursAndNoOther) {
    RandomSource random(20240611);
    std::set<int> heights, holes, upperPipes;
    for (int i = 0; i < 60000; ++i) {
        const Obstacle obstacle(random);
        heights.insert(obstacle.height);
        holes.insert(obstacle.hole);
        upperPipes.insert(obstacle.ypos - obstacle.hole);
    }
    std::set<int> allHeights, allHoles;
    for (int v = 50; v <= 250; ++v) {
        allHeights.insert(v);
    }
    for (int v = 83; v <= 166; ++v) {
        allHoles.insert(v);
    }
    EXPECT_EQ(heights, allHeights);
    EXPECT_EQ(holes, allHoles);
    // The gap's top row is 480 - height - hole, so the extremes are 480 - 250 - 166 = 64 and 480 -
    // 50 - 83 = 347. Each needs one exact pair out of 201 * 84 = 16884, which is why the loop runs
    // 60000 times.
    EXPECT_EQ(*upperPipes.begin(), 64);
    EXPECT_EQ(*upperPipes.rbegin(), 347);
}

TEST(Obstacle, MovesTwoColumnsLeftPerUpdate) {
    RandomSource random(5);
    Obstacle obstacle(random);
    obstacle.updatePosition();
    EXPECT_EQ(obstacle.xpos, 998);
    // Starts at 1 because one update is already done: 512 updates in all give 1000 - 2 * 512 =
    // -24, where the 25 columns end on column 0.
    for (int i = 1; i < 512; ++i) {
        obstacle.updatePosition();
    }
    EXPECT_EQ(obstacle.xpos, -24);
    obstacle.updatePosition();
    EXPECT_EQ(obstacle.xpos, -26);
}

constexpr draw::Color GROUND{1, 2, 3};

// Paints the obstacle on a fresh window-sized surface and compares every
// pixel with white pipes in columns firstColumn .. lastColumn, rows 0 ..
// upperLast and lowerFirst .. 479, and untouched ground everywhere else.
void expectPipes(const Obstacle& obstacle, int firstColumn, int lastColumn, int upperLast,
                 int lowerFirst) {
    draw::Surface window(1000, 600);
    draw::fill(window, GROUND);
    obstacle.drawObstacle(window);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 1000; ++x) {
            const bool pipeRow = y <= upperLast || (y >= lowerFirst && y <= 479);
            const bool pipe = pipeRow && x >= firstColumn && x <= lastColumn;
            // ASSERT stops at the first wrong pixel instead of reporting up to 600000, but it
            // leaves only this function; the caller's loop goes on to its next case.
            ASSERT_EQ(window.pixel(x, y), pipe ? draw::WHITE : GROUND)
                << "pixel " << x << "," << y << " for xpos " << obstacle.xpos << ", height "
                << obstacle.height << ", hole " << obstacle.hole;
        }
    }
}

TEST(Obstacle, PaintsUpperPipeHoleAndLowerPipeRowByRow) {
    struct Case {
        int height, hole, upperLast, lowerFirst;
    };
    for (const Case c : {Case{250, 166, 63, 230},  // the highest hole: rows 64 .. 229
                         Case{50, 83, 346, 430},   // the lowest hole: rows 347 .. 429
                         Case{250, 83, 146, 230},  // the smallest hole, high
                         Case{50, 166, 263, 430},  // the largest hole, low
                         Case{137, 100, 242, 343}}) {
        // Height 250 puts ypos at 230; a hole of 166 then opens rows 64 .. 229, so the upper pipe
        // ends on row 63.
        expectPipes(obstacleAt(500, 480 - c.height, c.hole), 500, 524, c.upperLast, c.lowerFirst);
    }
}

TEST(Obstacle, IsClippedAtTheWindowEdges) {
    struct Case {
        int xpos, firstColumn, lastColumn;
    };
    for (const Case c : {Case{1000, 1, 0},                 // just created: nothing shows
                         Case{998, 998, 999},              // after one move
                         Case{975, 975, 999},              // the last wholly visible position
                         Case{0, 0, 24}, Case{-24, 0, 0},  // only column 0 is left
                         Case{-26, 1, 0}}) {               // gone
        // A first column of 1 with a last column of 0 is an empty range, so no pixel may be white.
        expectPipes(obstacleAt(c.xpos, 360, 100), c.firstColumn, c.lastColumn, 259, 360);
    }
}

}  // namespace

}  // namespace playfield
