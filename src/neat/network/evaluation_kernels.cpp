// The vector kernels are written once, against Highway, and compiled for every
// instruction set Highway targets here (foreach_target.h includes this file
// once per target); the best one this processor runs is chosen when a kernel
// is first fetched. Every vector operation is a separate Mul, Add, Sub or
// Div, and this code is compiled with -ffp-contract=off (CMakeLists.txt), so
// no target fuses a multiplication into an addition: each lane rounds exactly
// where the scalar code does, and every target gives the same bits.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "neat/network/evaluation_kernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

#include "neat/network/evaluation_kernels.h"
#include "neat/node_functions/sigmoid.h"

HWY_BEFORE_NAMESPACE();
namespace neat {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

// fastExp (fast_exp.h) on every lane: the same operations on the same
// constants in the same order, so each lane's result is fastExp's to the bit.
template <class D>
HWY_INLINE hn::Vec<D> FastExp(D d, hn::Vec<D> x) {
    namespace detail = fast_exp_detail;
    const hn::RebindToUnsigned<D> du;
    const hn::RebindToSigned<D> di;
    const auto roundShift = hn::Set(d, detail::kRoundShift);
    const auto shifted = hn::Add(hn::Mul(x, hn::Set(d, detail::kScaledInvLn2)), roundShift);
    const auto kBits = hn::BitCast(du, shifted);
    const auto k = hn::Sub(shifted, roundShift);
    const auto r = hn::Sub(hn::Sub(x, hn::Mul(k, hn::Set(d, detail::kLn2High))),
                           hn::Mul(k, hn::Set(d, detail::kLn2Low)));
    const auto index = hn::And(kBits, hn::Set(du, std::uint64_t{detail::kTableSize - 1}));
    const auto scale =
        hn::BitCast(d, hn::Add(hn::ShiftLeft<52 - detail::kTableBits>(hn::Sub(kBits, index)),
                               hn::Set(du, detail::kOneBits)));
    const auto r2 = hn::Mul(r, r);
    const auto inner =
        hn::Add(hn::Set(d, 1.0 / 6),
                hn::Mul(r, hn::Add(hn::Set(d, 1.0 / 24), hn::Mul(r, hn::Set(d, 1.0 / 120)))));
    const auto expm1R = hn::Add(r, hn::Mul(r2, hn::Add(hn::Set(d, 0.5), hn::Mul(r, inner))));
    const auto fraction = hn::GatherIndex(d, detail::kExp2Fractions.data(), hn::BitCast(di, index));
    return hn::Mul(hn::Add(fraction, hn::Mul(fraction, expm1R)), scale);
}

// sigmoid (sigmoid.h) on every lane. The clamp is the scalar code's two
// comparisons, not Min and Max, whose handling of NaN differs by target.
template <class D>
HWY_INLINE hn::Vec<D> Sigmoid(D d, hn::Vec<D> x) {
    const auto low = hn::Set(d, -sigmoid_detail::kClamp);
    const auto high = hn::Set(d, sigmoid_detail::kClamp);
    const auto atLeast = hn::IfThenElse(hn::Gt(low, x), low, x);
    const auto clamped = hn::IfThenElse(hn::Lt(high, atLeast), high, atLeast);
    const auto one = hn::Set(d, 1.0);
    return hn::Div(one,
                   hn::Add(one, FastExp(d, hn::Mul(hn::Set(d, sigmoid_detail::kSlope), clamped))));
}

// Groups of up to kWidth nodes, kWidth 2, 4 or 8, in vectors of at most
// kWidth lanes: a target with fewer lanes takes a group in several parts.
template <std::size_t kWidth>
void EvaluateGroups(const NodeGroup* first, const NodeGroup* end, const NodeGroupStep* steps,
                    double* values) {
    const hn::CappedTag<double, kWidth> d;
    const hn::RebindToSigned<decltype(d)> di;
    const hn::Rebind<std::int32_t, decltype(d)> d32;
    const std::size_t n = hn::Lanes(d);
    const NodeGroupStep* step = steps;
    for (const NodeGroup* group = first; group != end; ++group) {
        const NodeGroupStep* const stepEnd = step + group->stepCount;
        for (std::size_t at = 0; at < group->nodes; at += n) {
            const auto weighted = [&](const NodeGroupStep* s) {
                const auto weight = hn::LoadU(d, s->weight + at);
                if (group->sharedSources) {
                    return hn::Mul(hn::Set(d, values[s->source[0]]), weight);
                }
                // Indices below 2^31: the signed load reads them unchanged.
                const auto sources = hn::PromoteTo(
                    di, hn::LoadU(d32, reinterpret_cast<const std::int32_t*>(s->source + at)));
                return hn::Mul(hn::GatherIndex(d, values, sources), weight);
            };
            // The aggregation of no inputs is 0.
            auto sum = hn::Zero(d);
            if (step != stepEnd) {
                sum = weighted(step);
                for (const NodeGroupStep* s = step + 1; s != stepEnd; ++s) {
                    sum = hn::Add(sum, weighted(s));
                }
            }
            const auto y = Sigmoid(d, hn::Add(hn::LoadU(d, group->bias + at),
                                              hn::Mul(hn::LoadU(d, group->response + at), sum)));
            const std::size_t stop = at + n < group->nodes ? at + n : group->nodes;
            if (group->contiguousTargets && stop == at + n) {
                hn::StoreU(y, d, values + group->target[at]);
                continue;
            }
            HWY_ALIGN double lane[kMaxGroupNodes];
            hn::Store(y, d, lane);
            for (std::size_t i = at; i < stop; ++i) {
                values[group->target[i]] = lane[i - at];
            }
        }
        step = stepEnd;
    }
}

void EvaluateGroups2(const NodeGroup* first, const NodeGroup* end, const NodeGroupStep* steps,
                     double* values) {
    EvaluateGroups<2>(first, end, steps, values);
}
void EvaluateGroups4(const NodeGroup* first, const NodeGroup* end, const NodeGroupStep* steps,
                     double* values) {
    EvaluateGroups<4>(first, end, steps, values);
}
void EvaluateGroups8(const NodeGroup* first, const NodeGroup* end, const NodeGroupStep* steps,
                     double* values) {
    EvaluateGroups<8>(first, end, steps, values);
}

// The lanes of the widest group this target evaluates in one vector.
std::size_t GroupLanes() {
    return hn::Lanes(hn::CappedTag<double, kMaxGroupNodes>());
}

// One node of a batch with functions other than sum and sigmoid, lane by
// lane: each lane exactly as the general scalar kernel computes a node, from
// its links [begin, end).
void evaluateBatchNodeLanes(const BatchLayout& layout, std::uint32_t node, std::uint32_t begin,
                            double* values, std::size_t lanes) {
    const NodeSlot& functions = layout.functions[node];
    double* target = values + (std::size_t{layout.firstNodeRow} + node) * kBatchLanes;
    const std::uint32_t end = layout.linkEnds[node];
    for (std::size_t lane = 0; lane < lanes; ++lane) {
        const auto weighted = [&layout, values, begin, lane](std::size_t i) {
            const std::size_t link = begin + i;
            return values[std::size_t{layout.sources[link]} * kBatchLanes + lane] *
                   layout.weights[link * kBatchLanes + lane];
        };
        const double aggregated = aggregateWeighted(functions.aggregation, end - begin, weighted);
        const std::size_t at = std::size_t{node} * kBatchLanes + lane;
        target[lane] = applyActivation(functions.activation,
                                       layout.biases[at] + layout.responses[at] * aggregated);
    }
}

// Lanes [0, kLanes) of the batch, a row's lanes taken a pair of vectors at a
// time (kPair) so that two chains of additions overlap, or one vector at a
// time where a pair would be wider than the lanes.
template <std::size_t kLanes, bool kPair>
HWY_INLINE void EvaluateBatchLanes(const BatchLayout& layout, double* values) {
    const hn::CappedTag<double, kBatchLaneStep> d;
    const std::size_t n = hn::Lanes(d);
    const std::size_t stride = kPair ? 2 * n : n;
    const std::uint32_t* const linkEnds = layout.linkEnds;
    const std::uint32_t* const sources = layout.sources;
    const bool* const general = layout.general;
    const std::uint32_t nodeCount = layout.nodeCount;
    double* target = values + std::size_t{layout.firstNodeRow} * kBatchLanes;
    std::uint32_t begin = 0;
    for (std::uint32_t node = 0; node < nodeCount; ++node, target += kBatchLanes) {
        const std::uint32_t end = linkEnds[node];
        if (general != nullptr && general[node]) {
            evaluateBatchNodeLanes(layout, node, begin, values, kLanes);
            begin = end;
            continue;
        }
        const std::size_t nodeRow = std::size_t{node} * kBatchLanes;
        for (std::size_t part = 0; part < kLanes; part += stride) {
            // The aggregation of no inputs is 0.
            auto low = hn::Zero(d);
            auto high = hn::Zero(d);
            if (begin != end) {
                const double* weight = layout.weights + std::size_t{begin} * kBatchLanes + part;
                const double* row = values + std::size_t{sources[begin]} * kBatchLanes + part;
                low = hn::Mul(hn::Load(d, row), hn::Load(d, weight));
                if (kPair) {
                    high = hn::Mul(hn::Load(d, row + n), hn::Load(d, weight + n));
                }
                for (std::uint32_t link = begin + 1; link != end; ++link) {
                    weight += kBatchLanes;
                    row = values + std::size_t{sources[link]} * kBatchLanes + part;
                    low = hn::Add(low, hn::Mul(hn::Load(d, row), hn::Load(d, weight)));
                    if (kPair) {
                        high =
                            hn::Add(high, hn::Mul(hn::Load(d, row + n), hn::Load(d, weight + n)));
                    }
                }
            }
            const double* bias = layout.biases + nodeRow + part;
            const double* response = layout.responses + nodeRow + part;
            low = hn::Add(hn::Load(d, bias), hn::Mul(hn::Load(d, response), low));
            hn::Store(Sigmoid(d, low), d, target + part);
            if (kPair) {
                high = hn::Add(hn::Load(d, bias + n), hn::Mul(hn::Load(d, response + n), high));
                hn::Store(Sigmoid(d, high), d, target + part + n);
            }
        }
        begin = end;
    }
}

template <std::size_t kLanes>
HWY_INLINE void EvaluateBatchOf(const BatchLayout& layout, double* values) {
    if (2 * hn::Lanes(hn::CappedTag<double, kBatchLaneStep>()) <= kLanes) {
        EvaluateBatchLanes<kLanes, true>(layout, values);
    } else {
        EvaluateBatchLanes<kLanes, false>(layout, values);
    }
}

void EvaluateBatch(const BatchLayout& layout, double* values, std::size_t lanes) {
    static_assert(kBatchLanes == 2 * kBatchLaneStep);
    if (lanes == kBatchLanes) {
        EvaluateBatchOf<kBatchLanes>(layout, values);
    } else {
        EvaluateBatchOf<kBatchLaneStep>(layout, values);
    }
}

}  // namespace
}  // namespace HWY_NAMESPACE
}  // namespace neat
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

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

HWY_EXPORT(EvaluateGroups2);
HWY_EXPORT(EvaluateGroups4);
HWY_EXPORT(EvaluateGroups8);
HWY_EXPORT(GroupLanes);
HWY_EXPORT(EvaluateBatch);

// A kernel is fetched once and called many times, so the target is chosen
// before its pointer is taken: the dispatch table's entry for "not chosen
// yet" would choose again on every call.
void chooseTarget() {
    if (!hwy::GetChosenTarget().IsInitialized()) {
        hwy::GetChosenTarget().Update(hwy::SupportedTargets());
    }
}

}  // namespace

BatchKernel batchKernel() {
    chooseTarget();
    return HWY_DYNAMIC_DISPATCH(EvaluateBatch);
}

int nodeGroupWidth() {
    chooseTarget();
    const std::size_t lanes = HWY_DYNAMIC_DISPATCH(GroupLanes)();
    return lanes >= 8 ? 8 : lanes >= 4 ? 4 : 2;
}

NodeGroupKernel nodeGroupKernel(int width) {
    chooseTarget();
    if (width == 8) {
        return HWY_DYNAMIC_DISPATCH(EvaluateGroups8);
    }
    if (width == 4) {
        return HWY_DYNAMIC_DISPATCH(EvaluateGroups4);
    }
    return HWY_DYNAMIC_DISPATCH(EvaluateGroups2);
}

EvaluationKernel evaluationKernel(Aggregation aggregation, Activation activation) {
    const bool sum = aggregation == Aggregation::Sum;
    const bool sigmoidOnly = activation == Activation::Sigmoid;
    if (sum) {
        return sigmoidOnly ? &evaluateNodes<true, true> : &evaluateNodes<true, false>;
    }
    return sigmoidOnly ? &evaluateNodes<false, true> : &evaluateNodes<false, false>;
}

}  // namespace neat

#endif  // HWY_ONCE
