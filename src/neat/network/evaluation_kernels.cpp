#include "neat/network/evaluation_kernels.h"

#include <cstddef>

namespace neat {

namespace {

// kSum and kSigmoid fix the node functions at compile time, so the switches
// of aggregateWeighted and applyActivation fold away; otherwise each node's
// own functions apply.
template <bool kSum, bool kSigmoid>
void evaluateNodes(const NodeSlot* first, const NodeSlot* end, const LinkSlot* links,
                   const double* values, double* out) {
    for (const NodeSlot* node = first; node != end; ++node, ++out) {
        const LinkSlot* nodeLinks = links + node->linkBegin;
        const auto weighted = [nodeLinks, values](std::size_t i) {
            return values[nodeLinks[i].source] * nodeLinks[i].weight;
        };
        const std::size_t count = node->linkEnd - node->linkBegin;
        const double aggregated =
            aggregateWeighted(kSum ? Aggregation::Sum : node->aggregation, count, weighted);
        const double x = node->bias + node->response * aggregated;
        *out = kSigmoid ? sigmoid(x) : applyActivation(node->activation, x);
    }
}

}  // namespace

EvaluationKernel evaluationKernel(Aggregation aggregation, Activation activation) {
    const bool sum = aggregation == Aggregation::Sum;
    const bool sigmoidOnly = activation == Activation::Sigmoid;
    if (sum) {
        return sigmoidOnly ? &evaluateNodes<true, true> : &evaluateNodes<true, false>;
    }
    return sigmoidOnly ? &evaluateNodes<false, true> : &evaluateNodes<false, false>;
}

}  // namespace neat
