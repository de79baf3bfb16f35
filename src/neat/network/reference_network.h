#pragma once

#include <vector>

#include "neat/genome/genome.h"

namespace neat {

// The slow, obviously correct evaluation of a genome, beside the fast one
// (FeedForwardNetwork, NetworkBatch) that tests hold against it: each
// output's value by recursion over the genome's enabled connections, each
// node's inputs folded in connection-key order, and every function written
// out again here rather than taken from the engine. No plan, no layout, no
// lanes. Nothing in the engine evaluates with it.

// The sigmoid to use: the engine's (sigmoid(), with the fast exponential)
// for comparisons to the bit, or librarySigmoid for the formula itself.
using SigmoidFormula = double (*)(double);

// 1 / (1 + exp(-4.9 * clamp(x, -60, 60))) with the C library's exp.
double librarySigmoid(double x);

// The outputs 0 ... numOutputs-1 of `genome` for `inputs` (input -1 is
// inputs[0]). Assumes a genome whose enabled connections that lead to an
// output form no cycle and start at known nodes or inputs.
std::vector<double> referenceOutputs(const Genome& genome, int numOutputs,
                                     const std::vector<double>& inputs, SigmoidFormula sigmoid);

}  // namespace neat
