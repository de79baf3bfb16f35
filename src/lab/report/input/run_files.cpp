/*
 * Gathers a training run's files from one directory into a RunFiles. readRunFiles reads each table
 * and the genome with readInputFile and hands the text to its parser together with the path, so
 * that errors name the file; the first failure ends the reading. parseChampion also bounds the
 * genome's size, because the network picture has to be laid out from it.
 */
#include "lab/report/input/run_files.h"

#include "game/run_rules.h"

#include "lab/report/common/report_error.h"
#include "lab/report/input/input_file.h"
#include "neat/genome/genome_text.h"
#include "neat/report/statistics_reporter.h"

namespace lab {

neat::Genome parseChampion(const std::string& text, const std::string& file) {
    std::vector<neat::Genome> genomes;
    try {
        genomes = neat::parseGenomes(text);
    } catch (const neat::GenomeParseError& error) {
        // The parser's message already reads "line <n>: expected ...".
        throw errorInFile(file, error.what());
    }
    if (genomes.empty()) {
        throw errorAtLine(file, 1, "'genome <key>' starting a genome",
                          text.empty() ? "an empty file" : "no genome");
    }
    const neat::Genome& champion = genomes.front();
    // Both limits are inclusive: 150 nodes pass, 151 do not. Disabled connections do not count.
    if (champion.nodeCount() > kLargestDrawnNodes ||
        champion.enabledConnectionCount() > kLargestDrawnConnections) {
        throw errorInFile(
            file, "expected a first genome of at most " + std::to_string(kLargestDrawnNodes) +
                      " nodes and " + std::to_string(kLargestDrawnConnections) +
                      " enabled connections to draw, got genome " + std::to_string(champion.key) +
                      " with " + std::to_string(champion.nodeCount()) + " nodes and " +
                      std::to_string(champion.enabledConnectionCount()) + " enabled connections");
    }
    // Returned by value, as the reference points into a vector that ends with this function.
    return champion;
}

RunFiles readRunFiles(const std::filesystem::path& directory) {
    const auto path = [&](const char* name) { return (directory / name).string(); };
    const std::string fitnessFile = path(neat::StatisticsReporter::kGenomeFitnessFile);
    const std::string sizesFile = path(neat::StatisticsReporter::kSpeciesSizesFile);
    const std::string speciesFitnessFile = path(neat::StatisticsReporter::kSpeciesFitnessFile);
    const std::string genomeFile = path(game::GENOME_FILE);

    RunFiles run;
    // The order of these reads decides which file is named when several are bad.
    run.fitness = parseFitnessHistory(readInputFile(fitnessFile), fitnessFile);
    run.speciesSizes = parseSpeciesSizes(readInputFile(sizesFile), sizesFile);
    run.speciesFitness = parseSpeciesFitness(readInputFile(speciesFitnessFile), speciesFitnessFile);
    run.champion = parseChampion(readInputFile(genomeFile), genomeFile);
    // Unlike the four files above, this one may be missing: the record then comes back with
    // present false.
    run.record = readRunRecord(directory.string());
    return run;
}

}  // namespace lab
