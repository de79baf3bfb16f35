#pragma once

#include <string>
#include <vector>

#include "neat/config/config.h"
#include "neat/genome/genome.h"

namespace neat_test {

// A complete configuration file in which every value differs from the struct's
// defaults, so a test can tell that each one was read.
std::string completeConfigText();

// Genome settings for hand-built genomes: `inputs` inputs, `outputs` outputs,
// every function allowed, wide ranges, identity as the default activation.
neat::GenomeConfig handConfig(int inputs, int outputs);

// Settings that make mutate() change structure often.
neat::GenomeConfig busyMutationConfig(int inputs, int outputs, bool feedForward);

// busyMutationConfig for 4 inputs, 2 outputs and 3 hidden nodes, acyclic. With
// `sumSigmoidOnly` every node is sum and sigmoid, so a feed-forward network
// evaluates by node groups; otherwise every function may turn up, and it
// evaluates by runs of nodes. Tests that must cover both ways loop over it.
neat::GenomeConfig evaluationPathConfig(bool sumSigmoidOnly);

neat::NodeGene node(neat::NodeKey key, double bias = 0.0,
                    neat::Activation activation = neat::Activation::Identity,
                    neat::Aggregation aggregation = neat::Aggregation::Sum, double response = 1.0);

// A genome holding the given nodes and connections (numOutputs as given).
struct Link {
    neat::NodeKey from;
    neat::NodeKey to;
    double weight;
    bool enabled = true;
};
neat::Genome makeGenome(int numOutputs, const std::vector<neat::NodeGene>& nodes,
                        const std::vector<Link>& links);

// The reference network (neat/network/reference_network.h) with the
// engine's sigmoid: the definition the network must agree with.
std::vector<double> referenceOutputs(const neat::Genome& genome, int numOutputs,
                                     const std::vector<double>& inputs);

// True when the enabled and disabled connections together hold a cycle.
bool hasCycleSlow(const neat::Genome& genome);

}  // namespace neat_test
