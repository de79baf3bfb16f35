// zindle-lab-watch: the window of `zindle-lab watch` (and of train --watch),
// a program of its own so that zindle-lab links no display library.
// zindle-lab has already checked the command line and starts this one in
// its place with the same line, so it is parsed by the same `watch` command
// and fails or ends in the same words and with the same statuses.

#include <CLI/CLI.hpp>

#include "files/standard_descriptors.h"
#include "lab/common/lab_entry.h"
#include "lab/watch/watch_command.h"
#include "lab/watch/watch_window.h"

int main(int argc, char** argv) {
    files::openClosedStandardDescriptors(files::ClosedOutput::Fail);
    CLI::App app("The window of `zindle-lab watch`; run it as zindle-lab watch.", "zindle-lab");
    app.require_subcommand(1);
    lab::addWatchCommand(app, lab::watchInWindow);
    return lab::runLabCommandLine(app, argc, argv);
}
