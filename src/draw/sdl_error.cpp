/*
 * Builds messages from SDL's last error, so it must run before another SDL call replaces that.
 */
#include "draw/sdl_error.h"

#include <SDL.h>

namespace draw {

std::string sdlFailure(const std::string& subject, const std::string& what) {
    std::string reason = SDL_GetError();
    if (reason.empty()) {
        reason = "unknown error";
    }
    return subject + ": " + what + ": " + reason;
}

}  // namespace draw
