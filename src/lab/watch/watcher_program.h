#pragma once

#include <string>

namespace lab {

// The watch window needs SDL and zindle-lab links none, so the window lives
// in a program of its own, the watcher, built beside zindle-lab (as the
// player is: lab/play/player_program.h).

// Replaces this process with the watcher found in the program's own folder
// (never through a shell or the search path), giving it this command line
// unchanged but for its own path as argv[0]. Returns only by throwing
// LabError naming the watcher's path, when it cannot be started.
[[noreturn]] void replaceWithWatcher(int argc, char** argv);

// Starts the watcher on the run folder `folder` beside this process, which
// goes on without waiting for it: the window can be closed at any time and
// the run stays as it is, and a run that ends leaves the window open. The
// watcher is not this process's child (it is handed to the system at once),
// so nothing is left to collect. Throws LabError when no process can be made;
// a watcher that cannot start says so itself.
void startWatcher(const std::string& folder);

}  // namespace lab
