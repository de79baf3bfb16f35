#pragma once

#include <functional>
#include <string>

#include <CLI/CLI.hpp>

namespace lab {

struct WatchOptions {
    std::string folder;
    std::string seed;  // of the courses the shown genome plays; empty: unpredictable
};

// Registers `zindle-lab watch DIR`: a window on the training run whose
// output folder is DIR, going on or finished. Its options and help are the
// same in both programs that register it; zindle-lab hands the command line
// to the watcher program (lab/watch/watcher_program.h), which shows the
// window.
void addWatchCommand(CLI::App& app, std::function<void(const WatchOptions&)> watch);

}  // namespace lab
