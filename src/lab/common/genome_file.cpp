/*
 * Reads a file of genomes, picks one by index and proves it usable before handing it out. Parsing,
 * index and configuration problems all leave as LabError with the path as subject, so callers need
 * to handle one kind of refusal.
 */
#include "lab/common/genome_file.h"

#include <vector>

#include "lab/common/lab_error.h"
#include "lab/common/text_file.h"
#include "neat/genome/genome_text.h"
#include "neat/network/feed_forward_network.h"

namespace lab {

neat::Genome loadGenome(const std::string& path, int index, const neat::Config& config) {
    const std::string text = readTextFile(path, "a genome file (texts as in genom.txt)");
    std::vector<neat::Genome> genomes;
    try {
        genomes = neat::parseGenomes(text);
    } catch (const neat::GenomeParseError& error) {
        throw LabError(path, error.what());
    }
    // A file of three genomes accepts 0 to 2; one without genomes accepts no index.
    if (index < 0 || static_cast<std::size_t>(index) >= genomes.size()) {
        throw LabError(path, "expected a genome number " + std::to_string(index) +
                                 " (counted from 0), the file holds " +
                                 std::to_string(genomes.size()));
    }
    neat::Genome genome = genomes[static_cast<std::size_t>(index)];
    try {
        genome.validate(config.genome);
        // The network is built for its exceptions alone and dropped at once; the caller builds its
        // own.
        neat::FeedForwardNetwork::create(genome, config);
    } catch (const std::exception& error) {
        throw LabError(path, "expected a genome of the configuration's game networks: " +
                                 std::string(error.what()));
    }
    return genome;
}

}  // namespace lab
