#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "neat/config/config.h"
#include "neat/genome/genome.h"
#include "neat/network/evaluation_kernels.h"
#include "neat/network/network_block.h"
#include "neat/network/network_outputs.h"
#include "neat/network/network_plan.h"
#include "neat/network/network_runs.h"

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
// at a time by one node group kernel (nodeGroupKernel()), with no call per run.
class FeedForwardNetwork {
  public:
    // Throws std::invalid_argument when the genome's enabled connections that
    // lead to an output form a cycle, refer to a node the genome lacks or to an
    // input outside -1 ... -numInputs, or when an output node is missing.
    static FeedForwardNetwork create(const Genome& genome, const Config& config);
    static FeedForwardNetwork create(const Genome& genome, const GenomeConfig& config);

    // The node key behind each entry of values() for the network create()
    // builds from the genome: the inputs -1 ... -numInputs, then the
    // evaluated nodes in evaluation order. For tools that show a network at
    // work; throws like create().
    static std::vector<NodeKey> valueKeys(const Genome& genome, const GenomeConfig& config);

    // A copy evaluates in storage of its own; a move takes the storage along,
    // and the network moved from may then only be assigned to or destroyed.
    FeedForwardNetwork(const FeedForwardNetwork& other);
    FeedForwardNetwork(FeedForwardNetwork&& other) noexcept = default;
    FeedForwardNetwork& operator=(const FeedForwardNetwork& other);
    FeedForwardNetwork& operator=(FeedForwardNetwork&& other) noexcept = default;
    ~FeedForwardNetwork() = default;

    // Evaluates the network; the result holds one value per output, in output-key
    // order 0 ... numOutputs-1, and stays valid until the next activate() call.
    // Throws std::invalid_argument when the number of inputs is not numInputs.
    NetworkOutputs activate(const double* inputs, std::size_t count);
    NetworkOutputs activate(const std::vector<double>& inputs) {
        return activate(inputs.data(), inputs.size());
    }
    NetworkOutputs activate(std::initializer_list<double> inputs) {
        return activate(inputs.begin(), inputs.size());
    }

    // Asks the processor to start loading what activate() reads first, so
    // that a caller about to evaluate thousands of networks in turn can have
    // the next ones on their way while it evaluates this one.
    void prefetch() const {
        __builtin_prefetch(block_.get());
        __builtin_prefetch(outputs_);
    }

    // What the last activate() computed, read-only: the inputs, then every
    // evaluated node, in the order valueKeys() names them. A network without
    // an enabled connection reads no input and works its outputs out once at
    // creation, so there only lastOutputs() holds what it computed.
    NetworkOutputs values() const {
        return NetworkOutputs(values_, numInputs_ + layout().nodeCount);
    }
    // What the last activate() returned, one value per output.
    NetworkOutputs lastOutputs() const { return NetworkOutputs(outputs_, outputCount_); }

    // Nodes and connections that take part in evaluation (after pruning).
    std::size_t evaluatedNodeCount() const { return layout().nodeCount; }
    std::size_t evaluatedConnectionCount() const { return layout().linkCount; }

  private:
    // The arrays while a network is built (feed_forward_network.cpp).
    struct Parts;
    // What only the run-by-run evaluation and the counts read lies at the
    // start of the block rather than in the object: a program writes 10,000
    // networks a generation and moves them down its list whenever balls
    // leave, so each byte of the object is paid for 10,000 times over.
    // Offsets into the block rather than pointers, so that a copied block
    // needs no fixing.
    struct Layout {
        std::uint32_t nodeCount;
        std::uint32_t linkCount;
        std::uint32_t nodesAt;
        std::uint32_t linksAt;
        std::uint32_t runsAt;
        std::uint32_t runCount;
    };

    FeedForwardNetwork() = default;

    // A genome without an enabled connection.
    static FeedForwardNetwork createUnconnected(const Parts& parts);
    void store(const Parts& parts, std::size_t valueCount);
    const Layout& layout() const { return *reinterpret_cast<const Layout*>(block_.get()); }
    void evaluateRuns(double* values);

    // A program builds and drops thousands of networks per generation, so all
    // arrays of one network share one allocation; the pointers below lead
    // into it.
    NetworkBlock block_;
    std::size_t numInputs_ = 0;
    std::size_t outputCount_ = 0;
    double* values_ = nullptr;   // the inputs, then every node in evaluation order
    double* outputs_ = nullptr;  // what activate() returns
    // Into values_; null when no output depends on an input, and outputs_
    // then holds their values from the start.
    const std::uint32_t* outputIndices_ = nullptr;
    // Filled when every node is sum and sigmoid; then these replace the runs,
    // and the nodes and links are not kept.
    NodeGroupKernel groupKernel_ = nullptr;
    const NodeGroup* groups_ = nullptr;
    const NodeGroup* groupsEnd_ = nullptr;
    const NodeGroupStep* groupSteps_ = nullptr;
    // Otherwise the Layout leads to the nodes, by depth and then by
    // functions, the links grouped by node in node order, and the runs; a
    // network without an enabled connection has no runs.
};

}  // namespace neat
