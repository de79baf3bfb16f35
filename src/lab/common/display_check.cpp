#include "lab/common/display_check.h"

#include <cstdlib>

namespace lab {

bool displayNamed() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

std::string namedDisplays() {
    std::string named;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            named += std::string(named.empty() ? "" : ", ") + variable + "=" + value;
        }
    }
    return named.empty() ? "no display named" : named;
}

}  // namespace lab
