#include "neat/network/evaluation_kernels.h"

#include <cstddef>

#include "neat/node_functions/sigmoid.h"

namespace neat {

namespace {

// First every node's bias + response * aggregate, then the activations over
// the lot: the nodes of one call share a depth, so none reads another's value.
// kSum and kSigmoid fix the functions at compile time, so the switches of
// aggregateWeighted and applyActivation fold away; otherwise each node's own
// functions apply.
template <bool kSum, bool kSigmoid>
void evaluateNodes(const NodeSlot* first, const NodeSlot* end, const LinkSlot* links,
                   const double* values, double* out) {
    double* x = out;
    for (const NodeSlot* node = first; node != end; ++node, ++x) {
        const LinkSlot* nodeLinks = links + node->linkBegin;
        const auto weighted = [nodeLinks, values](std::size_t i) {
            return values[nodeLinks[i].source] * nodeLinks[i].weight;
        };
        const std::size_t count = node->linkEnd - node->linkBegin;
        const double aggregated =
            aggregateWeighted(kSum ? Aggregation::Sum : node->aggregation, count, weighted);
        *x = node->bias + node->response * aggregated;
    }
    const auto count = static_cast<std::size_t>(end - first);
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = kSigmoid ? sigmoid(out[i]) : applyActivation(first[i].activation, out[i]);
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
