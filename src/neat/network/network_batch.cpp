/*
 * Keeps the numbers of up to kBatchLanes networks of one shape interleaved, so that a batch kernel
 * can evaluate them side by side. The constructor takes the wiring and node functions from one
 * plan, and load() then replaces the weights, biases and responses of a single lane. The kernel
 * reaches all these arrays through the pointers gathered in layout_.
 */
#include "neat/network/network_batch.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <new>

namespace neat {

bool NetworkBatch::canBatch(const NetworkPlan& plan) {
    return plan.connected;
}

// The memory comes from std::aligned_alloc, so it has to go back through std::free; delete[] would
// not match it.
void NetworkBatch::AlignedFree::operator()(double* p) const noexcept {
    std::free(p);
}

NetworkBatch::Doubles NetworkBatch::alignedDoubles(std::size_t count) {
    // A whole number of 64-byte rows, at least one.
    constexpr std::size_t kRowBytes = kBatchLanes * sizeof(double);
    // Rounds up because aligned_alloc wants a multiple of the alignment: 20 doubles are 160 bytes
    // and take two rows of 128, so 256.
    const std::size_t bytes = (count * sizeof(double) + kRowBytes - 1) / kRowBytes * kRowBytes;
    void* memory = std::aligned_alloc(kRowBytes, bytes == 0 ? kRowBytes : bytes);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return Doubles(static_cast<double*>(memory));
}

NetworkBatch::NetworkBatch(const NetworkPlan& shape)
    : kernel_(batchKernel()),
      outputRows_(shape.outputIndices),
      linkCount_(shape.links.size()),
      nodeCount_(shape.nodes.size()) {
    assert(canBatch(shape));
    for (const NodeSlot& node : shape.nodes) {
        linkEnds_.push_back(node.linkEnd);
    }
    for (const LinkSlot& link : shape.links) {
        sources_.push_back(link.source);
    }
    weights_ = alignedDoubles(linkCount_ * kBatchLanes);
    biases_ = alignedDoubles(nodeCount_ * kBatchLanes);
    responses_ = alignedDoubles(nodeCount_ * kBatchLanes);
    const std::size_t rows = shape.numInputs + nodeCount_;
    values_ = alignedDoubles(rows * kBatchLanes);
    for (std::size_t i = 0; i < rows * kBatchLanes; ++i) {
        values_[i] = 0.0;
    }
    // Every lane starts with the shape's own numbers, so a lane that is never loaded still holds
    // initialised ones.
    for (std::size_t lane = 0; lane < kBatchLanes; ++lane) {
        load(lane, shape);
    }
    bool anyGeneral = false;
    general_ = std::make_unique<bool[]>(std::max<std::size_t>(1, nodeCount_));
    for (std::size_t i = 0; i < nodeCount_; ++i) {
        const NodeSlot& node = shape.nodes[i];
        general_[i] =
            node.aggregation != Aggregation::Sum || node.activation != Activation::Sigmoid;
        anyGeneral = anyGeneral || general_[i];
    }
    functions_ = shape.nodes;
    // Taken last, since the push_back calls above may move the vectors these pointers lead into.
    layout_ = BatchLayout{static_cast<std::uint32_t>(shape.numInputs),
                          static_cast<std::uint32_t>(nodeCount_),
                          linkEnds_.data(),
                          sources_.data(),
                          weights_.get(),
                          biases_.get(),
                          responses_.get(),
                          functions_.data(),
                          anyGeneral ? general_.get() : nullptr};
}

// Lane 3 of link 2 lies at 2 * 16 + 3 = 35, hence the stride of kBatchLanes. Sources, link ends
// and functions stay those of the constructor's shape, and the assertion compares only counts, so
// the caller must pass a plan wired the same way.
void NetworkBatch::load(std::size_t lane, const NetworkPlan& plan) {
    assert(lane < kBatchLanes && plan.nodes.size() == nodeCount_ &&
           plan.links.size() == linkCount_);
    double* weight = weights_.get() + lane;
    for (const LinkSlot& link : plan.links) {
        *weight = link.weight;
        weight += kBatchLanes;
    }
    double* bias = biases_.get() + lane;
    double* response = responses_.get() + lane;
    for (const NodeSlot& node : plan.nodes) {
        *bias = node.bias;
        *response = node.response;
        bias += kBatchLanes;
        response += kBatchLanes;
    }
}

}  // namespace neat
