#pragma once

#include "lab/play/play_command.h"

namespace lab {

// The saved genome in the window, course after course, until the viewer
// quits. Throws LabError naming the file or option that cannot be used, or
// when there is no display to show the window on.
void playInWindow(const PlayOptions& options);

}  // namespace lab
