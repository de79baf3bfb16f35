#pragma once

namespace playfield {

// The window and the play field, in pixels.
constexpr int WINDOW_WIDTH = 1000;
constexpr int WINDOW_HEIGHT = 600;
// Rows 0 .. 499 are the play field; rows 500 .. 599 hold the status lines.
constexpr int GAME_HEIGHT = 500;
// Horizontal spacing of obstacles; also the scale of the horizontal sensors.
constexpr int OBSTACLE_SPACE_BETWEEN = 300;
// The floor band, rows 480 .. 499: pipes end above it and balls stop on it.
// A fixed number, not read from the floor picture.
constexpr int FLOOR_BAND_HEIGHT = 20;

}  // namespace playfield
