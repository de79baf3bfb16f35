#pragma once

#include "neat/genome/gene_map.h"
#include "neat/node_functions/activation.h"
#include "neat/node_functions/aggregation.h"

namespace neat {

// Input nodes have keys -1 ... -numInputs and are not genes; output nodes have
// keys 0 ... numOutputs-1; hidden nodes have keys >= numOutputs handed out by an
// InnovationTracker.
using NodeKey = int;
using GenomeKey = int;

// A connection is identified by the nodes it joins. Two genomes that hold the
// same (input, output) pair hold the same gene: the pair is the innovation.
struct ConnectionKey {
    NodeKey input = 0;
    NodeKey output = 0;
};

inline bool operator<(const ConnectionKey& a, const ConnectionKey& b) {
    return a.input != b.input ? a.input < b.input : a.output < b.output;
}
inline bool operator==(const ConnectionKey& a, const ConnectionKey& b) {
    return a.input == b.input && a.output == b.output;
}
inline bool operator!=(const ConnectionKey& a, const ConnectionKey& b) {
    return !(a == b);
}

struct NodeGene {
    NodeKey key = 0;
    double bias = 0.0;
    double response = 1.0;
    Activation activation = Activation::Sigmoid;
    Aggregation aggregation = Aggregation::Sum;
};

bool operator==(const NodeGene& a, const NodeGene& b);
inline bool operator!=(const NodeGene& a, const NodeGene& b) {
    return !(a == b);
}

struct ConnectionGene {
    ConnectionKey key;
    double weight = 0.0;
    bool enabled = true;
};

bool operator==(const ConnectionGene& a, const ConnectionGene& b);
inline bool operator!=(const ConnectionGene& a, const ConnectionGene& b) {
    return !(a == b);
}

// A genome's genes of each kind, in key order.
using NodeGenes = GeneMap<NodeKey, NodeGene>;
using ConnectionGenes = GeneMap<ConnectionKey, ConnectionGene>;

}  // namespace neat
