#include "window/training_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "files/standard_output.h"
#include "game/game_config.h"
#include "game/run_rules.h"
#include "game/training_core.h"
#include "neat/evolution/population.h"
#include "neat/genome/genome_text.h"
#include "neat/report/console_reporter.h"
#include "playfield/floor.h"
#include "window/eval_genoms.h"

namespace window {

namespace {

constexpr int MAX_GENERATIONS = 30;

void printBestGenome(const std::string& text) {
    std::cout << "\nBest genome:\n" << text << "\n";
}

}  // namespace

void run(const std::string& config_file, Session& session) {
    session.activity = "reading the configuration " + config_file;
    // Checked against the game before any generation, so that a misfit shows
    // at once and not as an engine error in the middle of the first one.
    const neat::Config config = game::loadGameConfig(config_file).config;

    session.activity = "creating the population configured by " + config_file;
    neat::Population population(config);
    population.addReporter(std::make_shared<neat::ConsoleReporter>(true));
    game::TrainingCore core(population);

    const auto evaluate = [&session, &config_file](const neat::GenomeList& genomes,
                                                   const neat::Config& generationConfig) {
        const std::string next = std::to_string(session.generation + 1);
        session.activity = "playing generation " + next + " with " + playfield::FLOOR_PICTURE_FILE +
                           " (configuration " + config_file + ")";
        const neat::Evaluation verdict = eval_genoms(genomes, generationConfig, session);
        session.activity =
            "evolving the population configured by " + config_file + " after generation " + next;
        return verdict;
    };
    // One generation per call, as zindle-lab plays them.
    int played = 0;
    while (!core.solved() && played < MAX_GENERATIONS) {
        if (core.play(evaluate, 1) == neat::RunEnd::Stopped) {
            // The window was closed: the run ends here, and an unfinished
            // generation leaves no statistics, no genome file and no report.
            return;
        }
        ++played;
    }

    // The working directory, named as the user knows the files.
    core.writeResults("", [&session](const std::string& file) {
        session.activity =
            file == game::GENOME_FILE ? "writing " + file : "saving the statistics table " + file;
    });

    session.activity = "printing the best genomes on standard output";
    printBestGenome(neat::toText(core.winner()));
    printBestGenome(neat::toText(core.statistics().bestGenome()));
    // Output the user ran the program for, lost (a full disk, a closed pipe):
    // a failure. "genom.txt" is written by then and stays.
    files::checkStandardOutput("the best genomes");
}

}  // namespace window
