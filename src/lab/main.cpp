// zindle-lab: the workbench beside the windowed program. Every subcommand
// registers itself, so a new one is one more add...Command call.

#include <CLI/CLI.hpp>

#include "files/standard_descriptors.h"
#include "lab/common/lab_entry.h"
#include "lab/play/play_command.h"
#include "lab/report/report_command.h"
#include "lab/score/score_command.h"
#include "lab/train/train_command.h"

int main(int argc, char** argv) {
    // A closed standard output keeps its number, so no result file takes it,
    // and refuses writes, so that output printed into it counts as lost.
    files::openClosedStandardDescriptors(files::ClosedOutput::Fail);
    CLI::App app(
        "Zindle's workbench: train headless on every core, watch and score a saved "
        "genome, draw a run as pictures.",
        "zindle-lab");
    app.require_subcommand(1);
    addTrainCommand(app);
    addPlayCommand(app);
    addScoreCommand(app);
    addReportCommand(app);
    return runLabCommandLine(app, argc, argv);
}
