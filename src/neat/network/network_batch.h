#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "neat/network/evaluation_kernels.h"
#include "neat/network/network_plan.h"

namespace neat {

// Up to kBatchLanes networks of one shape evaluated at once, one per lane of
// vector registers: a population whose genomes share their structure (a run
// that mutates weights only, the game's) evaluates sixteen networks for little
// more than the instructions of one. Sum and sigmoid nodes, nearly all an
// evolved network has, take the vector path; nodes with other functions are
// evaluated lane by lane. Each lane does exactly the
// operations of FeedForwardNetwork::activate on its network, in the same
// order, so its outputs are the same to the bit.
//
// The values lie in rows, one per value of the plan and one lane per
// network: the caller writes each input row and reads each output row in
// place, lane by lane or as one vector.
class NetworkBatch {
  public:
    // Whether plans of this shape can be batched: any network with an
    // enabled connection (one without has constant outputs and needs no
    // evaluation at all).
    static bool canBatch(const NetworkPlan& plan);

    // Room for networks of the shape of `shape` (canBatch), evaluated by the
    // chosen vector target's kernel. Every lane starts with the numbers of
    // `shape`.
    explicit NetworkBatch(const NetworkPlan& shape);

    // Puts the weights, biases and responses of `plan`, which has the
    // batch's shape, into `lane`.
    void load(std::size_t lane, const NetworkPlan& plan);

    // Row of input `i`: lane l's value at [l]; kBatchLanes doubles, 64-byte
    // aligned.
    double* inputRow(std::size_t i) { return values_.get() + i * kBatchLanes; }
    // Row of output `k` after evaluate(), in output-key order.
    const double* outputRow(std::size_t k) const {
        return values_.get() + std::size_t{outputRows_[k]} * kBatchLanes;
    }

    // Evaluates lanes [0, lanes) from their input rows: every lane, or the
    // first ones where the others hold no network worth evaluating. `lanes`
    // is a multiple of kBatchLaneStep; the other lanes' rows keep their values.
    void evaluate(std::size_t lanes = kBatchLanes) {
        assert(lanes > 0 && lanes <= kBatchLanes && lanes % kBatchLaneStep == 0);
        kernel_(layout_, values_.get(), lanes);
    }

  private:
    struct AlignedFree {
        void operator()(double* p) const noexcept;
    };
    using Doubles = std::unique_ptr<double[], AlignedFree>;
    static Doubles alignedDoubles(std::size_t count);

    BatchKernel kernel_;
    std::vector<std::uint32_t> linkEnds_;
    std::vector<std::uint32_t> sources_;
    std::vector<std::uint32_t> outputRows_;
    std::vector<NodeSlot> functions_;
    std::unique_ptr<bool[]> general_;
    Doubles weights_;
    Doubles biases_;
    Doubles responses_;
    Doubles values_;
    std::size_t linkCount_ = 0;
    std::size_t nodeCount_ = 0;
    BatchLayout layout_{};
};

}  // namespace neat
