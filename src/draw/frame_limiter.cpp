#include "draw/frame_limiter.h"

#include <SDL.h>

namespace draw {

FrameLimiter::FrameLimiter(int framesPerSecond) {
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    period_ = framesPerSecond > 0 ? frequency / static_cast<std::uint64_t>(framesPerSecond) : 0;
    ticksPerMs_ = frequency >= 1000 ? frequency / 1000 : 1;
}

FrameLimiter::Beat FrameLimiter::beat(std::uint64_t due, std::uint64_t now, std::uint64_t period) {
    if (now < due) {
        return {due - now, due + period};
    }
    if (now - due < period) {
        // A little late: the next frame keeps the beat and is that much shorter.
        return {0, due + period};
    }
    return {0, now + period};
}

void FrameLimiter::wait() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (!started_) {
        started_ = true;
        due_ = now + period_;
        return;
    }
    const Beat next = beat(due_, now, period_);
    due_ = next.nextDue;
    // SDL sleeps in whole milliseconds; the nearest one keeps the beat on
    // average, since the next frame's due time does not move with it.
    const std::uint64_t ms = (next.sleep + ticksPerMs_ / 2) / ticksPerMs_;
    if (ms > 0) {
        SDL_Delay(static_cast<Uint32>(ms));
    }
}

}  // namespace draw
