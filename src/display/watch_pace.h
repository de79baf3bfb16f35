#pragma once

namespace display {

// The beat of the window's frame loop (display/watch_loop.h): frames per
// second at the first speed, which the window program always plays at.
constexpr int FRAMES_PER_SECOND = 200;

// A viewer's speeds, in frames per second (0 waits for nothing), and their
// names as shown.
constexpr int SPEEDS[] = {FRAMES_PER_SECOND, 2 * FRAMES_PER_SECOND, 4 * FRAMES_PER_SECOND, 0};
constexpr const char* SPEED_NAMES[] = {"1x", "2x", "4x", "as fast as possible"};
constexpr int SPEED_COUNT = sizeof SPEEDS / sizeof SPEEDS[0];
static_assert(sizeof SPEED_NAMES / sizeof SPEED_NAMES[0] == SPEED_COUNT);

}  // namespace display
