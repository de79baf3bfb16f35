#pragma once

namespace game {

// The rules that turn a ball's frames into a score and a network's output
// into a jump, shared by the world and by the plays in lanes.

// A network asks its ball to jump with a first output strictly above this.
constexpr double JUMP_THRESHOLD = 0.5;
// Every frame in play is worth this much fitness, added as a running sum.
constexpr double FITNESS_PER_FRAME = 0.01;

}  // namespace game
