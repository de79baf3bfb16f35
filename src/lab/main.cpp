// zindle-lab: the workbench beside the windowed program. Every subcommand
// registers itself, so a new one is one more add...Command call. It links no
// display library: `play` runs in the player program beside it.

#include <CLI/CLI.hpp>

#include "files/standard_descriptors.h"
#include "lab/common/lab_entry.h"
#include "lab/compare/compare_command.h"
#include "lab/play/play_command.h"
#include "lab/play/player_program.h"
#include "lab/report/report_command.h"
#include "lab/score/score_command.h"
#include "lab/sweep/sweep_command.h"
#include "lab/train/train_command.h"
#include "lab/watch/watch_command.h"
#include "lab/watch/watcher_program.h"

int main(int argc, char** argv) {
    // A closed standard output keeps its number, so no result file takes it,
    // and refuses writes, so that output printed into it counts as lost.
    files::openClosedStandardDescriptors(files::ClosedOutput::Fail);
    CLI::App app(
        "Zindle's workbench: train headless on every core, watch and score a saved "
        "genome, draw a run as pictures.",
        "zindle-lab");
    app.require_subcommand(1);
    lab::addTrainCommand(app);
    // The window is the player's (lab/play/player_program.h): this program
    // checks the command line, then hands it over whole.
    lab::addPlayCommand(
        app, [argc, argv](const lab::PlayOptions&) { lab::replaceWithPlayer(argc, argv); });
    lab::addWatchCommand(
        app, [argc, argv](const lab::WatchOptions&) { lab::replaceWithWatcher(argc, argv); });
    lab::addScoreCommand(app);
    lab::addReportCommand(app);
    lab::addSweepCommands(app);
    lab::addCompareCommand(app);
    return lab::runLabCommandLine(app, argc, argv);
}
