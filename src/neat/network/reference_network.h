#pragma once

#include <vector>

#include "neat/genome/genome.h"
#include "neat/node_functions/activation.h"

namespace neat {

// The slow, obviously correct evaluation of a genome, beside the fast one
// (FeedForwardNetwork, NetworkBatch) that tests hold against it: each
// output's value by recursion over the genome's enabled connections, each
// node's inputs folded in connection-key order. No plan, no layout, no
// lanes. Nothing in the engine evaluates with it.

// Which node functions the reference applies.
enum class NodeFormulas {
    // The engine's own (applyActivation, with the fast exponential): for
    // comparisons to the bit, which check the network's order of work.
    Engine,
    // Each activation written out from its definition, as a reader checks
    // it (tanh as 1 - 2 / (e^2x + 1), softplus as ln(1 + e^x), ...), with
    // the C library's exponential and nothing taken from the engine: for
    // comparisons within rounding, which check the formulas themselves.
    Definitions,
};

// The sigmoid's definition, 1 / (1 + e^(-4.9 x)) with x clamped to
// [-60, 60], with the C library's exp.
double librarySigmoid(double x);

// One activation as NodeFormulas::Definitions writes it.
double definedActivation(Activation activation, double x);

// The outputs 0 ... numOutputs-1 of `genome` for `inputs` (input -1 is
// inputs[0]). Assumes a genome whose enabled connections that lead to an
// output form no cycle and start at known nodes or inputs.
std::vector<double> referenceOutputs(const Genome& genome, int numOutputs,
                                     const std::vector<double>& inputs, NodeFormulas formulas);

}  // namespace neat
