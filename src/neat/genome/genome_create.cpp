/*
 * Builds a genome of the initial population in a fixed order: output nodes, hidden nodes, then the
 * connections that the configured pattern allows. Node attributes and weights are drawn on the
 * way, so reordering the steps gives different genomes from the same random sequence. The
 * connection pattern is listed in full first and thinned out while genes are made.
 */
#include <vector>

#include "neat/genome/debug_validate.h"
#include "neat/genome/gene_attributes.h"
#include "neat/genome/genome.h"
#include "neat/genome/innovation_tracker.h"
#include "random/random_source.h"

namespace neat {

namespace {

// Bias is drawn before response. The two functions are the configured defaults and use no draw,
// but an unknown name throws here.
NodeGene initialNode(NodeKey key, const GenomeConfig& config, RandomSource& random) {
    NodeGene node;
    node.key = key;
    node.bias = drawInitialValue(config.bias, random);
    node.response = drawInitialValue(config.response, random);
    node.activation = defaultActivation(config);
    node.aggregation = defaultAggregation(config);
    return node;
}

// The connections of the "full" pattern: inputs to hidden nodes and hidden nodes
// to outputs, or inputs straight to outputs when there are no hidden nodes.
std::vector<ConnectionKey> fullConnectivity(const GenomeConfig& config,
                                            const std::vector<NodeKey>& hidden) {
    std::vector<NodeKey> inputs;
    for (NodeKey input = -1; input >= -config.numInputs; --input) {
        inputs.push_back(input);
    }
    std::vector<NodeKey> outputs;
    for (NodeKey output = 0; output < config.numOutputs; ++output) {
        outputs.push_back(output);
    }
    std::vector<ConnectionKey> keys;
    // Pairs every source with every target. Two inputs, one hidden node and three outputs give 2 *
    // 1 + 1 * 3 = 5 connections; without the hidden node the inputs give 2 * 3 = 6.
    auto connectAll = [&keys](const std::vector<NodeKey>& from, const std::vector<NodeKey>& to) {
        for (NodeKey source : from) {
            for (NodeKey target : to) {
                keys.push_back({source, target});
            }
        }
    };
    // Either way connections only lead forward, from inputs to hidden nodes to outputs, so the
    // result has no cycle and suits feed-forward mode.
    if (hidden.empty()) {
        connectAll(inputs, outputs);
    } else {
        connectAll(inputs, hidden);
        connectAll(hidden, outputs);
    }
    return keys;
}

}  // namespace

Genome Genome::createNew(GenomeKey key, const GenomeConfig& config, InnovationTracker& tracker,
                         RandomSource& random) {
    Genome genome;
    genome.key = key;
    genome.numOutputs = config.numOutputs;
    for (NodeKey output = 0; output < config.numOutputs; ++output) {
        genome.nodes.emplace(output, initialNode(output, config, random));
    }
    std::vector<NodeKey> hidden;
    for (int index = 0; index < config.numHidden; ++index) {
        // The key depends on the index and not on this genome, which lets the hidden nodes of
        // separate initial genomes match in crossover and distance.
        NodeKey nodeKey = tracker.initialHiddenNodeKey(index);
        hidden.push_back(nodeKey);
        genome.nodes.emplace(nodeKey, initialNode(nodeKey, config, random));
    }
    if (config.initialConnection == InitialConnection::None) {
        return genome;
    }
    for (const ConnectionKey& connectionKey : fullConnectivity(config, hidden)) {
        // Only the partial pattern draws a chance per pair, and a skipped pair draws no weight.
        // The full pattern goes straight to the weight draw.
        if (config.initialConnection == InitialConnection::Partial &&
            !random.chance(config.initialConnectionProbability)) {
            continue;
        }
        ConnectionGene gene{connectionKey, drawInitialValue(config.weight, random),
                            config.enabledDefault};
        genome.connections.emplace(connectionKey, gene);
    }
    NEAT_DEBUG_VALIDATE(genome, config);
    return genome;
}

}  // namespace neat
