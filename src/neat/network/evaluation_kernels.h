#pragma once

#include <cstdint>

#include "neat/node_functions/activation.h"
#include "neat/node_functions/aggregation.h"

// The flat form a FeedForwardNetwork evaluates, and the loops that evaluate it.
namespace neat {

// One weighted input of an evaluated node.
struct LinkSlot {
    double weight;
    std::uint32_t source;  // index into the network's values
};

// One evaluated node; its inputs are links [linkBegin, linkEnd).
struct NodeSlot {
    double bias;
    double response;
    std::uint32_t linkBegin;
    std::uint32_t linkEnd;
    Activation activation;
    Aggregation aggregation;
};

// Evaluates the nodes [first, end), which must all have the same depth (no
// one feeds another), writing the value of node first + i to out[i]; reads
// every source from `values`.
using EvaluationKernel = void (*)(const NodeSlot* first, const NodeSlot* end, const LinkSlot* links,
                                  const double* values, double* out);

// The loop for nodes with these functions: one specialised for sum and
// sigmoid, which nearly every evolved network uses throughout, and general
// ones that take each node's functions from its slot, so that any function
// node_functions/ defines works without a change here. Consecutive nodes with
// the same kernel and depth are evaluated by one call.
EvaluationKernel evaluationKernel(Aggregation aggregation, Activation activation);

}  // namespace neat
