#include "draw/frame_limiter.h"

#include <SDL.h>

namespace draw {

FrameLimiter::FrameLimiter(int framesPerSecond)
    : frameMs_(framesPerSecond > 0 ? static_cast<std::uint32_t>(1000 / framesPerSecond) : 0) {}

std::uint32_t FrameLimiter::delayFor(std::uint32_t last, std::uint32_t now, std::uint32_t frameMs) {
    // Unsigned difference stays right across the 49-day wrap of SDL_GetTicks.
    const std::uint32_t elapsed = now - last;
    return elapsed < frameMs ? frameMs - elapsed : 0;
}

void FrameLimiter::wait() {
    const std::uint32_t now = SDL_GetTicks();
    if (started_) {
        const std::uint32_t delay = delayFor(last_, now, frameMs_);
        if (delay > 0) {
            SDL_Delay(delay);
        }
    }
    started_ = true;
    last_ = SDL_GetTicks();
}

}  // namespace draw
