/*
 * Makes a child from two evaluated parents by copying the fitter one's genes and then mixing in
 * attributes of the matching genes of the other. The copy fixes the structure, so the later loops
 * change attributes but neither keys nor the number of genes. crossover is a wrapper that hands a
 * fresh genome to crossoverInto, which does the work.
 */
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

// Uses one draw even when both values are equal. The result refers to one of the arguments, so
// they must outlive its use.
template <typename T>
const T& eitherOf(const T& a, const T& b, RandomSource& random) {
    return random.chance(0.5) ? a : b;
}

// Separate statements fix the order of the four draws; the copy supplies the key, which both genes
// share.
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
    Genome child;
    crossoverInto(child, parent1, parent2, childKey, config, random);
    return child;
}

void Genome::crossoverInto(Genome& child, const Genome& parent1, const Genome& parent2,
                           GenomeKey childKey, const GenomeConfig& config, RandomSource& random) {
    // Both checks come before the fitness values are dereferenced and before the child is touched,
    // so a throw leaves the child as it was.
    requireFitness(parent1);
    requireFitness(parent2);
    // Strictly greater, so that a tie falls to parent1.
    const bool secondIsFitter = *parent2.fitness > *parent1.fitness;
    const Genome& fitter = secondIsFitter ? parent2 : parent1;
    const Genome& other = secondIsFitter ? parent1 : parent2;

    child.key = childKey;
    child.fitness.reset();
    child.thresholdStreak = 0;
    child.numOutputs = fitter.numOutputs;
    // The child has exactly the fitter parent's genes: assigning them reuses
    // the child's map entries, and the matching genes are then mixed in key
    // order, as the draws must come.
    child.nodes = fitter.nodes;
    // `other` is still read after these assignments, which is why the child must not be one of the
    // parents: its genes would already be overwritten.
    child.connections = fitter.connections;
    for (auto& [nodeKey, node] : child.nodes) {
        auto match = other.nodes.find(nodeKey);
        // A node found only in the fitter parent stays as copied and uses no draws.
        if (match != other.nodes.end()) {
            node = mixNodes(node, match->second, random);
        }
    }
    for (auto& [connectionKey, inherited] : child.connections) {
        auto match = other.connections.find(connectionKey);
        // Taken from the copied flag before that flag is overwritten below.
        bool disabledInEither = !inherited.enabled;
        if (match != other.connections.end()) {
            inherited.weight = eitherOf(inherited.weight, match->second.weight, random);
            disabledInEither = disabledInEither || !match->second.enabled;
        }
        // A draw happens only if a parent has the gene disabled. One disabled parent or two makes
        // no difference: the child's gene is enabled with probability 0.25.
        inherited.enabled = disabledInEither ? !random.chance(kKeepDisabledProbability) : true;
    }
    NEAT_DEBUG_VALIDATE(child, config);
}

}  // namespace neat
