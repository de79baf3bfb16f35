#pragma once

namespace playfield {

// The game's numbers, each named once: the scalar world (Ball, Obstacle,
// Floor), the course generator, the sensors and the frame played in lanes
// all read them here, so a change made here changes the game everywhere.

// The window and the play field, in pixels.
constexpr int WINDOW_WIDTH = 1000;
constexpr int WINDOW_HEIGHT = 600;
// Rows 0 .. 499 are the play field; rows 500 .. 599 hold the status lines.
constexpr int GAME_HEIGHT = 500;
// The floor band, rows 480 .. 499: pipes end above it and balls stop on it.
// A fixed number, not read from the floor picture.
constexpr int FLOOR_BAND_HEIGHT = 20;

// The ball: its column, its radius (half the side of its bounding square),
// where and how fast it starts, and its motion in px/frame and px/frame².
constexpr int BALL_X = 400;
constexpr int BALL_RADIUS = 10;
constexpr double BALL_START_Y = GAME_HEIGHT / 2.0;
constexpr double BALL_START_SPEED = 0.0;
constexpr double GRAVITY = 0.3;
constexpr double JUMP_SPEED = -7;
// The lowest row the ball's centre reaches, resting on the floor band; the
// highest is row 0.
constexpr int BALL_BOTTOM_LIMIT = GAME_HEIGHT - BALL_RADIUS - FLOOR_BAND_HEIGHT;

// The obstacles: their width, their speed leftwards (the floor scrolls with
// them), the ranges their lower pipe's height and their hole are drawn from,
// and their horizontal spacing, also the scale of the horizontal sensors.
constexpr int OBSTACLE_WIDTH = 25;
constexpr int OBSTACLE_VELOCITY = 2;
constexpr int LOWER_PIPE_MIN = GAME_HEIGHT / 10;
constexpr int LOWER_PIPE_MAX = GAME_HEIGHT / 2;
constexpr int HOLE_MIN = GAME_HEIGHT / 6;
constexpr int HOLE_MAX = GAME_HEIGHT / 3;
constexpr int OBSTACLE_SPACE_BETWEEN = 300;
// A new obstacle appears when the newest has moved the spacing: in whole
// frames, so that every obstacle follows the one before at exactly the
// spacing, which the courses and the lanes rely on.
static_assert(OBSTACLE_SPACE_BETWEEN % OBSTACLE_VELOCITY == 0,
              "obstacles must appear a whole number of frames apart");
constexpr long FRAMES_BETWEEN_OBSTACLES = OBSTACLE_SPACE_BETWEEN / OBSTACLE_VELOCITY;

}  // namespace playfield
