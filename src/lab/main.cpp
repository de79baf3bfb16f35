#include <CLI/CLI.hpp>

#include "lab/report/report_command.h"

int main(int argc, char** argv) {
    CLI::App app("Zindle's lab: tools around training runs", "zindle-lab");
    app.require_subcommand(1);
    addReportCommand(app);
    CLI11_PARSE(app, argc, argv);
    return 0;
}
