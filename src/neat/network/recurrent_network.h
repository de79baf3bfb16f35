#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "neat/config/config.h"
#include "neat/genome/genome.h"
#include "neat/network/evaluation_kernels.h"
#include "neat/network/network_outputs.h"
#include "neat/network/network_runs.h"

namespace neat {

// The phenotype of a genome whose connections may form cycles (a
// configuration with feed_forward = false): a network with a memory.
//
// The network carries every node's value from one activate() to the next;
// a new network, and one just reset(), holds 0 in every node. Each
// activate() first sets the inputs, then computes every node at once from
// the values the previous activate() left, as
//     activation(bias + response * aggregation(weight_i * value_i ...))
// with the aggregation of no inputs being 0 and the inputs of a node folded
// in connection-key order, by the same kernels as FeedForwardNetwork. The
// inputs themselves are read at the values just set. So along a chain
// input -> h -> output the output sees an input one activation after h
// does, a self-loop reads its node's previous value, and for an acyclic
// genome and inputs held constant the outputs equal FeedForwardNetwork's,
// bit for bit, from the activation numbered by the longest chain of nodes
// on.
//
// Only enabled connections count, and only nodes from which some output can
// be reached over them take part: no other node can ever change an output.
//
// Evaluation works on flat arrays built at creation: no map look-up and no
// allocation per activate(). The node values are double-buffered, one
// buffer read while the other is written, and the two trade places after
// each activate().
class RecurrentNetwork {
  public:
    // Throws std::invalid_argument when an output node is missing, or an
    // enabled connection starts at a node the genome lacks or at an input
    // outside -1 ... -numInputs, or ends at an input or at a node the genome
    // lacks. Cycles, self-loops and nodes without inputs are all fine.
    static RecurrentNetwork create(const Genome& genome, const Config& config);
    static RecurrentNetwork create(const Genome& genome, const GenomeConfig& config);

    // One step of the network; the result holds one value per output, in
    // output-key order 0 ... numOutputs-1, and stays valid until the next
    // activate() or reset() call. Throws std::invalid_argument when the number
    // of inputs is not numInputs.
    NetworkOutputs activate(const double* inputs, std::size_t count);
    NetworkOutputs activate(const std::vector<double>& inputs) {
        return activate(inputs.data(), inputs.size());
    }
    NetworkOutputs activate(std::initializer_list<double> inputs) {
        return activate(inputs.begin(), inputs.size());
    }

    // Forgets everything: every node value, and the last inputs, back to 0,
    // as in a new network. A task starting a fresh episode calls this.
    void reset();

    // Nodes and connections that take part in evaluation (after pruning).
    std::size_t evaluatedNodeCount() const { return nodes_.size(); }
    std::size_t evaluatedConnectionCount() const { return links_.size(); }

  private:
    RecurrentNetwork() = default;

    std::size_t numInputs_ = 0;
    std::size_t numOutputs_ = 0;
    // Node i is output i for i < numOutputs, so the outputs lie side by side
    // among the values; the other nodes follow, ordered by their functions
    // so that nodes evaluated by the same kernel form one run.
    std::vector<NodeSlot> nodes_;
    std::vector<LinkSlot> links_;  // sources index the values
    std::vector<NodeRun> runs_;
    // Both buffers: the inputs, then node i at numInputs + i. `previous_`
    // holds what the last activate() computed, `next_` is written by the
    // coming one.
    std::vector<double> previous_;
    std::vector<double> next_;
};

}  // namespace neat
