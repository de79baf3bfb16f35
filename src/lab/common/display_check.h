#pragma once

#include <string>

namespace lab {

// Whether the environment names a display to open a window on: DISPLAY or
// WAYLAND_DISPLAY, or a video driver asked for in SDL_VIDEODRIVER. Without
// one, SDL would fall back to its dummy driver and show nothing for ever.
bool displayNamed();

// Throws LabError for `command` unless displayNamed(): the window would
// otherwise play unseen.
void requireNamedDisplay(const std::string& command);

// The display variables as set ("DISPLAY=:1"), or "no display named", for
// a refusal.
std::string namedDisplays();

}  // namespace lab
