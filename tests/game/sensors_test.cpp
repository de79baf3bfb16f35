#include "game/sensors.h"

#include <gtest/gtest.h>

#include <ostream>

namespace game {

namespace {

// Values worked out by hand from the ball's centre (column 400, radius 10)
// and the obstacle's fields: the lower pipe's top is 480 - height, the hole
// ends `hole` rows above it.
struct SensorCase {
    const char* name;
    double ballRow;
    int obstacleColumn;
    int lowerPipeHeight;
    int hole;
    double height;     // ball row / 500
    double gap;        // (column - 410) / 300
    double roomBelow;  // (lower pipe top - (row + 10)) / 300
    double roomAbove;  // (hole top - (row - 10)) / 300
};

std::ostream& operator<<(std::ostream& out, const SensorCase& c) {
    return out << c.name;
}

class SensorValues : public ::testing::TestWithParam<SensorCase> {};

TEST_P(SensorValues, AreTheFourQuotientsInTheNetworksOrder) {
    const SensorCase c = GetParam();
    playfield::Ball ball;
    ball.ypos = c.ballRow;
    playfield::Obstacle obstacle(c.lowerPipeHeight, c.hole);
    obstacle.xpos = c.obstacleColumn;

    const std::array<double, 4> values = sensorValues(ball, obstacle);
    EXPECT_DOUBLE_EQ(values[0], c.height);
    EXPECT_DOUBLE_EQ(values[1], c.gap);
    EXPECT_DOUBLE_EQ(values[2], c.roomBelow);
    EXPECT_DOUBLE_EQ(values[3], c.roomAbove);
}

// Lower pipe top = 480 - height; hole top = lower pipe top - hole.
INSTANTIATE_TEST_SUITE_P(HandWorked, SensorValues,
                         ::testing::Values(
                             // Pipe top 380, hole top 280: 290 px ahead, 120 below, 40 above.
                             SensorCase{"mid_field", 250.0, 700, 100, 100, 0.5, 0.96666666666666667,
                                        0.4, 0.13333333333333333},
                             // Highest hole (pipe top 230, hole top 64), pipe overlapping the
                             // ball: gap -44; 230 - 133.5 = 96.5 below; 64 - 113.5 = -49.5 above.
                             SensorCase{"overlapping_highest_hole", 123.5, 366, 250, 166, 0.247,
                                        -0.14666666666666667, 0.32166666666666667, -0.165},
                             // Lowest hole (pipe top 430, hole top 347), new obstacle at 998:
                             // gap 588; 430 - 479.9 = -49.9 below; 347 - 459.9 = -112.9 above.
                             SensorCase{"new_obstacle_ball_low", 469.9, 998, 50, 83, 0.9398, 1.96,
                                        -0.16633333333333333, -0.37633333333333333},
                             // Ball at the top limit under the highest hole: 64 - (-10) = 74
                             // above, 230 - 10 = 220 below, 10 px ahead.
                             SensorCase{"ball_at_top", 0.0, 420, 250, 166, 0.0, 0.03333333333333333,
                                        0.73333333333333333, 0.24666666666666667}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace game
