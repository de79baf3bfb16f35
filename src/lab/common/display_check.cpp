/*
 * Reads the environment to tell whether a window could be seen, and refuses a command when it
 * could not. Nothing is cached: each call looks the variables up again.
 */
#include "lab/common/display_check.h"

#include <cstdlib>

#include "lab/common/lab_error.h"

namespace lab {

bool displayNamed() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as unset.
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

void requireNamedDisplay(const std::string& command) {
    if (!displayNamed()) {
        throw LabError(command,
                       "expected a display to show the window on (DISPLAY or WAYLAND_DISPLAY "
                       "set), or a video driver named in SDL_VIDEODRIVER");
    }
}

std::string namedDisplays() {
    std::string named;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            // The separator goes before every entry but the first: "DISPLAY=:1,
            // WAYLAND_DISPLAY=wayland-0".
            named += std::string(named.empty() ? "" : ", ") + variable + "=" + value;
        }
    }
    return named.empty() ? "no display named" : named;
}

}  // namespace lab
