#pragma once

namespace lab {

// `zindle-lab play` shows a window, and the window needs SDL; train, score
// and report need no display library. So the window lives in a program of its
// own, the player, built beside zindle-lab, and zindle-lab links no SDL.

// Replaces this process with the player found in the program's own folder
// (never through a shell or the search path), giving it this command line
// unchanged but for its own path as argv[0]. The player registers the same
// `play` command, so it parses the line as zindle-lab did. Returns only by
// throwing LabError naming the player's path, when it cannot be started (a
// missing file).
[[noreturn]] void replaceWithPlayer(int argc, char** argv);

}  // namespace lab
