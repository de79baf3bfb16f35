#pragma once

// Private to the drawing layer: not included by any public header.

#include <string>

namespace draw {

// "<subject>: <what failed>: <SDL_GetError()>", ready for a DrawError.
std::string sdlFailure(const std::string& subject, const std::string& what);

}  // namespace draw
