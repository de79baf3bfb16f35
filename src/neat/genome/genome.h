#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "neat/config/config.h"
#include "neat/genome/genes.h"

class RandomSource;

namespace neat {

class InnovationTracker;

// A genome that breaks one of the invariants listed at Genome::validate.
class GenomeInvariantError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// The encoding of one network: node genes and connection genes, both kept in
// key order. Structural invariants (checked by validate()):
// - every output node 0 ... numOutputs-1 is present; no node has a negative key;
// - every connection starts at an input (-1 ... -numInputs) or at a node gene
//   and ends at a node gene (so never at an input); each map entry's key equals
//   its gene's key, so no connection exists twice;
// - in feed-forward mode the graph of ALL connections, enabled or not, is
//   acyclic, so re-enabling a connection can never close a cycle.
class Genome {
  public:
    GenomeKey key = 0;
    std::optional<double> fitness;  // empty until evaluated
    // Evaluations in a row, up to the latest, that reached the run's fitness
    // threshold. Kept by a genome carried over unchanged; 0 for a new one.
    // Not part of the text form.
    int thresholdStreak = 0;
    int numOutputs = 0;  // output nodes are 0 ... numOutputs-1

    NodeGenes nodes;
    ConnectionGenes connections;

    // A genome of the initial population: the output nodes, config.numHidden
    // hidden nodes (whose keys the tracker hands out once and then repeats for
    // every genome it creates, so that initial genomes align) and the initial
    // connectivity. Attributes are drawn from their initial distributions;
    // activation and aggregation take their defaults.
    static Genome createNew(GenomeKey key, const GenomeConfig& config, InnovationTracker& tracker,
                            RandomSource& random);

    // The child of two evaluated parents. Genes are matched by key. Matching genes
    // take each attribute from either parent at random; disjoint and excess genes
    // come from the fitter parent (ties: parent1), so the child has exactly the
    // fitter parent's structure. An inherited connection that is disabled in
    // either parent stays disabled with probability 0.75 and is enabled
    // otherwise. The child has no fitness. Throws std::invalid_argument when a
    // parent has no fitness.
    static Genome crossover(const Genome& parent1, const Genome& parent2, GenomeKey childKey,
                            const GenomeConfig& config, RandomSource& random);
    // The same child, with the same draws, made in `child` (neither parent)
    // whatever it held: its gene maps keep their storage for the child's
    // genes, so that breeding into genomes of an earlier generation
    // allocates little.
    static void crossoverInto(Genome& child, const Genome& parent1, const Genome& parent2,
                              GenomeKey childKey, const GenomeConfig& config, RandomSource& random);

    // One round of mutation: each structural mutation is tried once with its
    // configured probability (add node, delete node, add connection, delete
    // connection, in this order), then every gene's attributes are mutated at
    // their configured rates (mutateAttributes).
    void mutate(const GenomeConfig& config, InnovationTracker& tracker, RandomSource& random);

    // The single mutations. Each structural one returns false, and changes
    // nothing, when it is impossible (no enabled connection to split, no hidden
    // node to delete, no new connection possible, no connection to delete).

    // Splits a random enabled connection in -> out: it is disabled, a new node
    // (bias 0, response 1, default activation and aggregation, each clamped to
    // its range) gets in -> new with weight 1 and new -> out with the old weight.
    bool mutateAddNode(const GenomeConfig& config, InnovationTracker& tracker,
                       RandomSource& random);
    // Adds a connection (a random node that can take one more, fed from a random
    // possible source) with an initial weight and enabled = enabledDefault. Never a duplicate of an
    // existing (even disabled) connection, never into an input, and in
    // feed-forward mode never closing a cycle (self-loops included).
    bool mutateAddConnection(const GenomeConfig& config, RandomSource& random);
    // Removes a random hidden node together with every connection touching it.
    bool mutateDeleteNode(RandomSource& random);
    // Removes a random connection, enabled or not.
    bool mutateDeleteConnection(RandomSource& random);
    // Weight, bias and response: perturbed, replaced or kept (see docs/config.md),
    // then clamped; enabled flags toggled; activation and aggregation re-chosen.
    void mutateAttributes(const GenomeConfig& config, RandomSource& random);

    // The compatibility distance (formula in docs/config.md). Symmetric, 0 for
    // identical genomes.
    double distance(const Genome& other, const SpeciationConfig& config) const;

    int nodeCount() const;        // hidden + output nodes (inputs are not genes)
    int hiddenNodeCount() const;  // nodes with a key >= numOutputs
    int connectionCount() const;  // enabled and disabled
    int enabledConnectionCount() const;

    // Throws GenomeInvariantError naming the first broken invariant (see the class
    // comment), including attributes outside their configured ranges and
    // activation/aggregation names not among the configured options.
    void validate(const GenomeConfig& config) const;
};

// Equal keys, fitness and genes (doubles compared exactly).
bool operator==(const Genome& a, const Genome& b);
inline bool operator!=(const Genome& a, const Genome& b) {
    return !(a == b);
}

}  // namespace neat
