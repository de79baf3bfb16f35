/*
 * Runs the training from configuration to results: the population calls back into the game once
 * per generation, while the statistics reporter gathers what is saved afterwards. The session
 * travels through that callback, so its generation counter carries on from call to call.
 */
#include "training/training_run.h"

#include <iostream>
#include <memory>

#include "neat/evolution/population.h"
#include "neat/genome/genome_text.h"
#include "neat/report/console_reporter.h"
#include "neat/report/statistics_reporter.h"
#include "training/config_fit.h"
#include "training/eval_genoms.h"
#include "training/result_file.h"

namespace {

// Generations show from 0, so the last one this allows reads 29.
constexpr int MAX_GENERATIONS = 30;
constexpr const char* DELIMITER = ",";
constexpr const char* GENOME_FILE = "genom.txt";

void printBestGenome(const std::string& text) {
    std::cout << "\nBest genome:\n" << text << "\n";
}

}  // namespace

void run(const std::string& config_file, Session& session) {
    const neat::Config config = neat::Config::load(config_file);
    // Before any generation, so that a misfit shows at once and not as an
    // engine error in the middle of the first one.
    checkConfigFitsGame(config, config_file);

    neat::Population population(config);
    population.addReporter(std::make_shared<neat::ConsoleReporter>(true));
    // Kept by a second pointer, because the tables and the best genome are read from it after the
    // run.
    const auto stats = std::make_shared<neat::StatisticsReporter>();
    population.addReporter(stats);

    const neat::Genome winner = population.run(
        [&session](const neat::GenomeList& genomes, const neat::Config& generationConfig) {
            eval_genoms(genomes, generationConfig, session);
        },
        MAX_GENERATIONS);

    stats->saveGenomeFitness(DELIMITER);
    stats->saveSpeciesCount(DELIMITER);
    stats->saveSpeciesFitness(DELIMITER);

    // Each text is made once and serves both the file and the printout, so the two agree.
    const std::string winnerText = neat::toText(winner);
    const std::string bestText = neat::toText(stats->bestGenome());
    // One file holds both genomes, the winner first.
    replaceFileWhole(GENOME_FILE, winnerText + bestText);

    printBestGenome(winnerText);
    printBestGenome(bestText);
    std::cout.flush();
}
