#pragma once

#include <cstdint>

namespace draw {

// Caps a loop at a number of frames per second: wait() at the top of every
// frame sleeps for whatever is left of the frame's share of a second, counted
// in SDL's milliseconds. A frame that already took longer is not made up for:
// wait() then returns at once, and the next frame gets its full share again.
class FrameLimiter {
  public:
    explicit FrameLimiter(int framesPerSecond);

    void wait();

    // How long to sleep at `now` when the previous wait() ended at `last`
    // (both in milliseconds) and a frame should take `frameMs`.
    static std::uint32_t delayFor(std::uint32_t last, std::uint32_t now, std::uint32_t frameMs);

  private:
    std::uint32_t frameMs_;
    std::uint32_t last_ = 0;
    bool started_ = false;
};

}  // namespace draw
