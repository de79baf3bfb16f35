/*
 * Supplies the evolution tests with their inputs: a genome list over a population map, a ready
 * configuration, and hand-made genomes with exact weights. A test can put genomeWith results into
 * a GenomeMap and hand listOf of that map to the code it checks. The map stays with the test,
 * which may still set fitnesses in it before making the list.
 */
#pragma once

#include <initializer_list>
#include <utility>

#include "neat/config/config.h"
#include "neat/genome/genome.h"
#include "neat/speciation/species.h"

namespace evolution_test {

// The list the engine walks, of a population the test holds.
inline neat::GenomeList listOf(neat::GenomeMap& population) {
    // The entries point at the genomes inside the map, not at copies, so the map must outlive the
    // list and whatever is looked up through it.
    neat::GenomeList list;
    neat::listGenomes(population, list);
    return list;
}

// A small, complete configuration built in code, so that these tests do not
// depend on the configuration file reader.
inline neat::Config smallConfig(int inputs = 2, int outputs = 1, int populationSize = 30) {
    // Settings not assigned below keep the defaults of neat::Config, so a changed default also
    // reaches the tests that use this configuration.
    neat::Config config;
    config.run.populationSize = populationSize;
    config.run.fitnessCriterion = neat::FitnessCriterion::Max;
    config.run.fitnessThreshold = 1e9;
    config.run.noFitnessTermination = false;
    config.run.resetOnExtinction = true;

    neat::GenomeConfig& genome = config.genome;
    genome.numInputs = inputs;
    genome.numOutputs = outputs;
    genome.numHidden = 0;
    genome.initialConnection = neat::InitialConnection::Full;
    genome.feedForward = true;
    genome.activation.defaultValue = "sigmoid";
    genome.activation.options = {"sigmoid"};
    genome.activation.mutateRate = 0.0;
    genome.aggregation.defaultValue = "sum";
    genome.aggregation.options = {"sum"};
    genome.aggregation.mutateRate = 0.0;
    genome.response.initMean = 1.0;
    // No spread, no mutation and no replacement leave a response nothing that would move it from
    // its mean of 1.0, the value genomeWith also gives its nodes.
    genome.response.initStdev = 0.0;
    genome.response.mutateRate = 0.0;
    genome.response.replaceRate = 0.0;
    genome.nodeAddProbability = 0.2;
    genome.nodeDeleteProbability = 0.05;
    genome.connectionAddProbability = 0.3;
    genome.connectionDeleteProbability = 0.05;

    config.speciation.compatibilityThreshold = 3.0;
    config.stagnation.maxStagnation = 15;
    config.stagnation.speciesElitism = 1;
    config.reproduction.elitism = 1;
    config.reproduction.survivalThreshold = 0.2;
    config.reproduction.minSpeciesSize = 2;
    return config;
}

// A hand-made genome: one output (key 0) with bias 0 and the given
// connections, all enabled.
inline neat::Genome genomeWith(neat::GenomeKey key,
                               std::initializer_list<std::pair<neat::ConnectionKey, double>> links,
                               std::initializer_list<neat::NodeKey> hidden = {}) {
    neat::Genome genome;
    genome.key = key;
    genome.numOutputs = 1;
    genome.nodes[0] =
        neat::NodeGene{0, 0.0, 1.0, neat::Activation::Sigmoid, neat::Aggregation::Sum};
    for (neat::NodeKey node : hidden) {
        genome.nodes[node] =
            neat::NodeGene{node, 0.0, 1.0, neat::Activation::Sigmoid, neat::Aggregation::Sum};
    }
    // The ends of a link are not checked, so -1 can name an input that has no node gene. If a link
    // key is repeated, the last weight wins.
    for (const auto& [connection, weight] : links) {
        genome.connections[connection] = neat::ConnectionGene{connection, weight, true};
    }
    return genome;
}

}  // namespace evolution_test
