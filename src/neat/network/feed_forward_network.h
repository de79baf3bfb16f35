#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "neat/config/config.h"
#include "neat/genome/genome.h"
#include "neat/network/evaluation_kernels.h"

namespace neat {

// The phenotype of a genome, built once and evaluated many times.
// Only enabled connections count, and only nodes from which some output can be
// reached take part; they are evaluated in topological order. Each node computes
//     activation(bias + response * aggregation(weight_i * value_i ...))
// with the aggregation of no inputs being 0, so a node (an output included) with
// no incoming connection outputs activation(bias).
//
// Evaluation is one pass over flat arrays built at creation: no map look-up and
// no allocation per activate(). Nodes are ordered by depth, and within a depth
// by their functions, so that each run of nodes with the same depth and
// functions is evaluated by one kernel call (evaluation_kernels.h): a layered
// network of sum and sigmoid nodes, the common case, takes one call per layer.
// A network of sum and sigmoid nodes only is evaluated instead several nodes
// at a time by one lane group kernel (laneGroupKernel()), with no call per run.
class FeedForwardNetwork {
  public:
    // Throws std::invalid_argument when the genome's enabled connections that
    // lead to an output form a cycle, refer to a node the genome lacks or to an
    // input outside -1 ... -numInputs, or when an output node is missing.
    static FeedForwardNetwork create(const Genome& genome, const Config& config);
    static FeedForwardNetwork create(const Genome& genome, const GenomeConfig& config);

    // Evaluates the network; the result holds one value per output, in output-key
    // order 0 ... numOutputs-1, and stays valid until the next activate() call.
    // Throws std::invalid_argument when the number of inputs is not numInputs.
    const std::vector<double>& activate(const double* inputs, std::size_t count);
    const std::vector<double>& activate(const std::vector<double>& inputs) {
        return activate(inputs.data(), inputs.size());
    }
    const std::vector<double>& activate(std::initializer_list<double> inputs) {
        return activate(inputs.begin(), inputs.size());
    }

    // Nodes and connections that take part in evaluation (after pruning).
    std::size_t evaluatedNodeCount() const { return nodes_.size(); }
    std::size_t evaluatedConnectionCount() const { return links_.size(); }

  private:
    // Nodes [begin, end) of nodes_, of one depth, evaluated by one kernel call.
    struct Run {
        std::uint32_t begin;
        std::uint32_t end;
        EvaluationKernel kernel;
    };

    FeedForwardNetwork() = default;

    void groupNodes();
    void evaluateRuns(double* values);

    std::size_t numInputs_ = 0;
    std::vector<double> values_;   // the inputs, then every node in nodes_ order
    std::vector<NodeSlot> nodes_;  // by depth, then by functions
    std::vector<LinkSlot> links_;  // grouped by node, in nodes_ order
    std::vector<Run> runs_;
    // Filled when every node is sum and sigmoid; then these replace runs_.
    LaneGroupKernel groupKernel_ = nullptr;
    std::vector<LaneGroup> groups_;
    std::vector<LaneStep> groupSteps_;
    std::vector<std::size_t> outputIndices_;  // into values_
    std::vector<double> outputs_;
};

}  // namespace neat
