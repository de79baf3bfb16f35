/*
 * Works out how many genes a configuration asks for at the start and refuses it when the whole
 * population would exceed the limit. Only arithmetic on the settings is involved; no genome is
 * built.
 */
#include "neat/config/config_size.h"

#include <cmath>

namespace neat {

std::int64_t initialGenomeGenes(const GenomeConfig& genome) {
    // Widened to 64 bits first, because the products below could overflow int.
    const std::int64_t inputs = genome.numInputs;
    const std::int64_t outputs = genome.numOutputs;
    const std::int64_t hidden = genome.numHidden;
    // With hidden nodes, inputs link to hidden and hidden to outputs, with no direct input-output
    // links: 3 inputs, 4 hidden and 2 outputs give 12 + 8 = 20 candidates.
    const std::int64_t candidates =
        hidden == 0 ? inputs * outputs : inputs * hidden + hidden * outputs;
    std::int64_t connections = 0;
    switch (genome.initialConnection) {
        case InitialConnection::Full:
            connections = candidates;
            break;
        case InitialConnection::Partial:
            connections = static_cast<std::int64_t>(
                std::ceil(genome.initialConnectionProbability * static_cast<double>(candidates)));
            break;
        case InitialConnection::None:
            break;
    }
    // Input nodes are not counted as genes. The example above with Full gives 2 + 4 + 20 = 26.
    return outputs + hidden + connections;
}

void checkInitialPopulationSize(const Config& config, const std::string& sourceName) {
    const std::int64_t perGenome = initialGenomeGenes(config.genome);
    const std::int64_t total = perGenome * config.run.populationSize;
    // A total exactly at the limit is accepted.
    if (total > kMaxInitialPopulationGenes) {
        throw ConfigError(sourceName +
                          ": [run] population_size with [genome] num_inputs, num_outputs, "
                          "num_hidden, initial_connection: expected an initial population of at "
                          "most " +
                          std::to_string(kMaxInitialPopulationGenes) + " genes, got " +
                          std::to_string(config.run.populationSize) + " genomes of " +
                          std::to_string(perGenome) + " genes = " + std::to_string(total));
    }
}

}  // namespace neat
