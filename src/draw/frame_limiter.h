#pragma once

#include <cstdint>

namespace draw {

// Caps a loop at a number of frames per second: wait() at the top of every
// frame sleeps until the frame's start on a fixed beat of 1/framesPerSecond
// seconds, counted on SDL's high-resolution clock. The beat is absolute, so
// the time the frame's own work took, and a sleep that ends a little late or
// early, do not add up from frame to frame: the loop keeps the full rate
// whenever a frame's work fits in its share. A frame that ends a whole share
// or more behind is not made up for: the beat starts again from it.
class FrameLimiter {
  public:
    explicit FrameLimiter(int framesPerSecond);

    void wait();

    // One beat, in clock ticks: at `now`, with the frame due at `due` and a
    // frame lasting `period`, sleep `sleep` and expect the next frame at `nextDue`.
    struct Beat {
        std::uint64_t sleep;
        std::uint64_t nextDue;
    };
    static Beat beat(std::uint64_t due, std::uint64_t now, std::uint64_t period);

  private:
    std::uint64_t period_ = 0;  // in ticks of SDL's performance counter
    std::uint64_t ticksPerMs_ = 1;
    std::uint64_t due_ = 0;
    bool started_ = false;
};

}  // namespace draw
