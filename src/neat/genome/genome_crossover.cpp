#include <stdexcept>
#include <string>

#include "neat/genome/debug_validate.h"
#include "neat/genome/genome.h"
#include "random/random_source.h"

namespace neat {

namespace {

// The paper's rule: an inherited gene disabled in either parent is disabled in
// the child with this probability.
constexpr double kKeepDisabledProbability = 0.75;

template <typename T>
const T& eitherOf(const T& a, const T& b, RandomSource& random) {
    return random.chance(0.5) ? a : b;
}

NodeGene mixNodes(const NodeGene& fitter, const NodeGene& other, RandomSource& random) {
    NodeGene child = fitter;
    child.bias = eitherOf(fitter.bias, other.bias, random);
    child.response = eitherOf(fitter.response, other.response, random);
    child.activation = eitherOf(fitter.activation, other.activation, random);
    child.aggregation = eitherOf(fitter.aggregation, other.aggregation, random);
    return child;
}

void requireFitness(const Genome& parent) {
    if (!parent.fitness) {
        throw std::invalid_argument("crossover: parent genome " + std::to_string(parent.key) +
                                    " has no fitness");
    }
}

}  // namespace

Genome Genome::crossover(const Genome& parent1, const Genome& parent2, GenomeKey childKey,
                         const GenomeConfig& config, RandomSource& random) {
    requireFitness(parent1);
    requireFitness(parent2);
    const bool secondIsFitter = *parent2.fitness > *parent1.fitness;
    const Genome& fitter = secondIsFitter ? parent2 : parent1;
    const Genome& other = secondIsFitter ? parent1 : parent2;

    Genome child;
    child.key = childKey;
    child.numOutputs = fitter.numOutputs;
    for (const auto& [nodeKey, node] : fitter.nodes) {
        auto match = other.nodes.find(nodeKey);
        // The fitter parent's genes come in key order, so each goes at the end.
        child.nodes.emplace_hint(
            child.nodes.end(), nodeKey,
            match == other.nodes.end() ? node : mixNodes(node, match->second, random));
    }
    for (const auto& [connectionKey, gene] : fitter.connections) {
        auto match = other.connections.find(connectionKey);
        const bool matching = match != other.connections.end();
        ConnectionGene inherited = gene;
        bool disabledInEither = !gene.enabled;
        if (matching) {
            inherited.weight = eitherOf(gene.weight, match->second.weight, random);
            disabledInEither = disabledInEither || !match->second.enabled;
        }
        inherited.enabled = disabledInEither ? !random.chance(kKeepDisabledProbability) : true;
        child.connections.emplace_hint(child.connections.end(), connectionKey, inherited);
    }
    NEAT_DEBUG_VALIDATE(child, config);
    return child;
}

}  // namespace neat
