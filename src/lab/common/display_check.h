#pragma once

#include <string>

namespace lab {

// Whether the environment names a display to open a window on: DISPLAY or
// WAYLAND_DISPLAY, or a video driver asked for in SDL_VIDEODRIVER. Without
// one, SDL would fall back to its dummy driver and show nothing for ever.
bool displayNamed();

// The display variables as set ("DISPLAY=:1"), or "no display named", for
// a refusal.
std::string namedDisplays();

}  // namespace lab
