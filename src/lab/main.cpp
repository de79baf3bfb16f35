// zindle-lab: the workbench beside the windowed program. Every subcommand
// registers itself, so a new one is one more add...Command call.

#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <string>

#include "lab/play/play_command.h"
#include "lab/score/score_command.h"
#include "lab/train/train_command.h"
#ifdef ZINDLE_LAB_HAS_REPORT
#include "lab/report/report_command.h"
#endif

namespace {

// CLI11's messages can run over several lines; a refusal is one line.
std::string oneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    for (char& c : text) {
        if (c == '\n') {
            c = ' ';
        }
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app(
        "Zindle's workbench: train headless on every core, watch and score a saved "
        "genome.",
        "zindle-lab");
    app.require_subcommand(1);
    addTrainCommand(app);
    addPlayCommand(app);
    addScoreCommand(app);
#ifdef ZINDLE_LAB_HAS_REPORT
    addReportCommand(app);
#endif
    try {
        app.parse(argc, argv);
        return 0;
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        // CLI11 names the option in its own words; the subject is the
        // command line as a whole.
        std::cerr << "zindle-lab: command line: " << oneLine(error.what()) << "\n";
        return error.get_exit_code() == 0 ? 2 : error.get_exit_code();
    } catch (const std::exception& error) {
        std::cerr << "zindle-lab: " << oneLine(error.what()) << "\n";
        return 1;
    }
}
