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

// Two sum and sigmoid nodes of one depth with equal numbers of inputs,
// evaluated side by side in the two lanes of a vector register: a network of
// such nodes only, the common case, then costs about half the instructions per
// node and runs two independent chains of additions. A node without a partner
// takes both lanes. Each lane does exactly the scalar work of its node, in the
// same order, so the results are those of the general kernels bit for bit.
struct PairStep {
    double weight[2];
    std::uint32_t source[2];  // indices into the network's values
};

struct PairSlot {
    double bias[2];
    double response[2];
    std::uint32_t stepBegin;  // steps [stepBegin, stepBegin + stepCount)
    std::uint32_t stepCount;
    std::uint32_t target[2];  // where each lane's value goes in the values
};

// Evaluates the pairs in order, reading and writing `values`; a pair may read
// only values written before it.
void evaluatePairs(const PairSlot* first, const PairSlot* end, const PairStep* steps,
                   double* values);

}  // namespace neat
