#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "neat/config/config.h"
#include "neat/genome/genome.h"
#include "neat/network/evaluation_kernels.h"

namespace neat {

// What a genome's network computes, in the order it is computed, before it is
// laid out for any one way of evaluating it: the graph analysis of building a
// network. FeedForwardNetwork lays a plan out in its own block;
// NetworkBatch (network_batch.h) evaluates plans of one shape side by side.
//
// The values are the inputs 0 ... numInputs-1 and then node i at numInputs + i.
// Node i computes activation(bias + response * aggregation(weighted links)),
// its links [linkBegin, linkEnd) taken in connection-key order; nodes come by
// depth (depths[i]), so every link reads a value computed before its node.
struct NetworkPlan {
    std::size_t numInputs = 0;
    // False for a genome without an enabled connection: then the nodes are
    // the outputs, linkless, and no value depends on an input.
    bool connected = false;
    std::vector<NodeSlot> nodes;
    std::vector<LinkSlot> links;
    std::vector<int> depths;    // one per node
    std::vector<NodeKey> keys;  // one per node: the gene it comes from
    // Where each output's value lies, in output-key order.
    std::vector<std::uint32_t> outputIndices;

    void clear();
};

// Fills `plan` with the network of `genome`, keeping the plan's storage.
// Throws std::invalid_argument as FeedForwardNetwork::create does.
void planNetwork(const Genome& genome, const GenomeConfig& config, NetworkPlan& plan);

// Whether two plans compute with the same nodes, functions and links and
// differ at most in weights, biases and responses.
bool sameShape(const NetworkPlan& a, const NetworkPlan& b);

// Equal for plans of the same shape.
std::size_t shapeHash(const NetworkPlan& plan);

}  // namespace neat
