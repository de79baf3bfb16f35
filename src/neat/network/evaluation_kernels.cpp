#include "neat/network/evaluation_kernels.h"

#include <cstddef>
#include <cstdint>

#include "neat/node_functions/sigmoid.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define NEAT_LANES_X86 1
#else
#define NEAT_LANES_X86 0
#endif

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

// One node of a batch with functions other than sum and sigmoid, lane by
// lane: each lane exactly as evaluateNodes computes a node, from its links
// [begin, end).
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

#if NEAT_LANES_X86

// fastExp's and sigmoid's constants, for the vector forms below.
using fast_exp_detail::kLn2High;
using fast_exp_detail::kLn2Low;
using fast_exp_detail::kRoundShift;
using fast_exp_detail::kScaledInvLn2;
constexpr auto kOneBits = static_cast<long long>(fast_exp_detail::kOneBits);
using sigmoid_detail::kClamp;
using sigmoid_detail::kSlope;

// fastExp on two lanes: the same operations on the same constants in the same
// order, so each lane's result is fastExp's to the bit.
__m128d fastExp2(__m128d x) {
    const __m128d roundShift = _mm_set1_pd(kRoundShift);
    const __m128d shifted = _mm_add_pd(_mm_mul_pd(x, _mm_set1_pd(kScaledInvLn2)), roundShift);
    const __m128i kBits = _mm_castpd_si128(shifted);
    const __m128d k = _mm_sub_pd(shifted, roundShift);
    const __m128d r = _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(k, _mm_set1_pd(kLn2High))),
                                 _mm_mul_pd(k, _mm_set1_pd(kLn2Low)));
    const __m128i index = _mm_and_si128(kBits, _mm_set1_epi64x(fast_exp_detail::kTableSize - 1));
    const __m128d scale = _mm_castsi128_pd(
        _mm_add_epi64(_mm_slli_epi64(_mm_sub_epi64(kBits, index), 52 - fast_exp_detail::kTableBits),
                      _mm_set1_epi64x(kOneBits)));
    const __m128d r2 = _mm_mul_pd(r, r);
    const __m128d inner = _mm_add_pd(
        _mm_set1_pd(1.0 / 6),
        _mm_mul_pd(r, _mm_add_pd(_mm_set1_pd(1.0 / 24), _mm_mul_pd(r, _mm_set1_pd(1.0 / 120)))));
    const __m128d expm1R =
        _mm_add_pd(r, _mm_mul_pd(r2, _mm_add_pd(_mm_set1_pd(0.5), _mm_mul_pd(r, inner))));
    const auto& table = fast_exp_detail::kExp2Fractions;
    const auto low = static_cast<std::size_t>(_mm_cvtsi128_si64(index));
    const auto high = static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(index, index)));
    const __m128d fraction = _mm_set_pd(table[high], table[low]);
    return _mm_mul_pd(_mm_add_pd(fraction, _mm_mul_pd(fraction, expm1R)), scale);
}

// sigmoid (sigmoid.h) on two lanes. maxpd and minpd return their second
// operand when either is NaN, which is what the scalar comparisons do.
__m128d sigmoid2(__m128d x) {
    const __m128d atLeast = _mm_max_pd(_mm_set1_pd(-kClamp), x);
    const __m128d clamped = _mm_min_pd(_mm_set1_pd(kClamp), atLeast);
    const __m128d one = _mm_set1_pd(1.0);
    return _mm_div_pd(one, _mm_add_pd(one, fastExp2(_mm_mul_pd(_mm_set1_pd(kSlope), clamped))));
}

void evaluateGroups2(const NodeGroup* first, const NodeGroup* end, const NodeGroupStep* steps,
                     double* values) {
    const NodeGroupStep* step = steps;
    for (const NodeGroup* group = first; group != end; ++group) {
        const NodeGroupStep* const stepEnd = step + group->stepCount;
        const auto weighted = [values](const NodeGroupStep* at) {
            const __m128d value =
                _mm_loadh_pd(_mm_load_sd(values + at->source[0]), values + at->source[1]);
            return _mm_mul_pd(value, _mm_loadu_pd(at->weight));
        };
        // The aggregation of no inputs is 0.
        __m128d sum = _mm_setzero_pd();
        if (step != stepEnd) {
            sum = weighted(step);
            for (++step; step != stepEnd; ++step) {
                sum = _mm_add_pd(sum, weighted(step));
            }
        }
        const __m128d x =
            _mm_add_pd(_mm_loadu_pd(group->bias), _mm_mul_pd(_mm_loadu_pd(group->response), sum));
        const __m128d y = sigmoid2(x);
        _mm_store_sd(values + group->target[0], y);
        _mm_storeh_pd(values + group->target[1], y);
    }
}

// The four-lane forms need AVX2 for the 64-bit integer operations and the
// gathers. FMA stays off: a fused multiply-add would round differently from
// the scalar code.
#define NEAT_AVX2 __attribute__((target("avx2")))

// The masked gathers with every lane on: the unmasked ones start from an
// undefined register, which GCC 12 reports as maybe uninitialised.
NEAT_AVX2 inline __m256d allLanes() {
    return _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
}

NEAT_AVX2 inline __attribute__((always_inline)) __m256d fastExp4(__m256d x) {
    const __m256d roundShift = _mm256_set1_pd(kRoundShift);
    const __m256d shifted =
        _mm256_add_pd(_mm256_mul_pd(x, _mm256_set1_pd(kScaledInvLn2)), roundShift);
    const __m256i kBits = _mm256_castpd_si256(shifted);
    const __m256d k = _mm256_sub_pd(shifted, roundShift);
    const __m256d r = _mm256_sub_pd(_mm256_sub_pd(x, _mm256_mul_pd(k, _mm256_set1_pd(kLn2High))),
                                    _mm256_mul_pd(k, _mm256_set1_pd(kLn2Low)));
    const __m256i index =
        _mm256_and_si256(kBits, _mm256_set1_epi64x(fast_exp_detail::kTableSize - 1));
    const __m256d scale = _mm256_castsi256_pd(_mm256_add_epi64(
        _mm256_slli_epi64(_mm256_sub_epi64(kBits, index), 52 - fast_exp_detail::kTableBits),
        _mm256_set1_epi64x(kOneBits)));
    const __m256d r2 = _mm256_mul_pd(r, r);
    const __m256d inner =
        _mm256_add_pd(_mm256_set1_pd(1.0 / 6),
                      _mm256_mul_pd(r, _mm256_add_pd(_mm256_set1_pd(1.0 / 24),
                                                     _mm256_mul_pd(r, _mm256_set1_pd(1.0 / 120)))));
    const __m256d expm1R = _mm256_add_pd(
        r, _mm256_mul_pd(r2, _mm256_add_pd(_mm256_set1_pd(0.5), _mm256_mul_pd(r, inner))));
    const __m256d fraction =
        _mm256_mask_i64gather_pd(_mm256_setzero_pd(), fast_exp_detail::kExp2Fractions.data(), index,
                                 allLanes(), sizeof(double));
    return _mm256_mul_pd(_mm256_add_pd(fraction, _mm256_mul_pd(fraction, expm1R)), scale);
}

NEAT_AVX2 inline __attribute__((always_inline)) __m256d sigmoid4(__m256d x) {
    const __m256d atLeast = _mm256_max_pd(_mm256_set1_pd(-kClamp), x);
    const __m256d clamped = _mm256_min_pd(_mm256_set1_pd(kClamp), atLeast);
    const __m256d one = _mm256_set1_pd(1.0);
    return _mm256_div_pd(
        one, _mm256_add_pd(one, fastExp4(_mm256_mul_pd(_mm256_set1_pd(kSlope), clamped))));
}

NEAT_AVX2 inline __m256d sharedWeighted4(const NodeGroupStep* step, const double* values) {
    return _mm256_mul_pd(_mm256_broadcast_sd(values + step->source[0]),
                         _mm256_loadu_pd(step->weight));
}

NEAT_AVX2 inline __m256d gatheredWeighted4(const NodeGroupStep* step, const double* values) {
    const __m128i sources = _mm_loadu_si128(reinterpret_cast<const __m128i*>(step->source));
    return _mm256_mul_pd(
        _mm256_mask_i32gather_pd(_mm256_setzero_pd(), values, sources, allLanes(), sizeof(double)),
        _mm256_loadu_pd(step->weight));
}

NEAT_AVX2 void evaluateGroups4(const NodeGroup* first, const NodeGroup* end,
                               const NodeGroupStep* steps, double* values) {
    const NodeGroupStep* step = steps;
    for (const NodeGroup* group = first; group != end; ++group) {
        const NodeGroupStep* const stepEnd = step + group->stepCount;
        __m256d sum = _mm256_setzero_pd();
        if (group->sharedSources) {
            if (step != stepEnd) {
                sum = sharedWeighted4(step, values);
                for (++step; step != stepEnd; ++step) {
                    sum = _mm256_add_pd(sum, sharedWeighted4(step, values));
                }
            }
        } else if (step != stepEnd) {
            sum = gatheredWeighted4(step, values);
            for (++step; step != stepEnd; ++step) {
                sum = _mm256_add_pd(sum, gatheredWeighted4(step, values));
            }
        }
        const __m256d x = _mm256_add_pd(_mm256_loadu_pd(group->bias),
                                        _mm256_mul_pd(_mm256_loadu_pd(group->response), sum));
        const __m256d y = sigmoid4(x);
        const __m128d low = _mm256_castpd256_pd128(y);
        const __m128d high = _mm256_extractf128_pd(y, 1);
        double* const target = values + group->target[0];
        if (group->contiguousTargets) {
            switch (group->nodes) {
                case 4:
                    _mm256_storeu_pd(target, y);
                    break;
                case 3:
                    _mm_storeu_pd(target, low);
                    _mm_store_sd(target + 2, high);
                    break;
                case 2:
                    _mm_storeu_pd(target, low);
                    break;
                default:
                    _mm_store_sd(target, low);
                    break;
            }
        } else {
            _mm_store_sd(target, low);
            _mm_storeh_pd(values + group->target[1], low);
            _mm_store_sd(values + group->target[2], high);
            _mm_storeh_pd(values + group->target[3], high);
        }
    }
}

// Networks of one shape, one per lane: every load of a value and of a
// weight serves one lane each, so no gather or broadcast is needed but the
// exponential's table look-up. A row of sixteen lanes is four registers
// here, worked on two at a time side by side: each node's chain of
// additions, exponential and division runs as independent chains, which the
// processor overlaps. The number of lanes is fixed at compile time, as the
// loops over them unroll.
template <std::size_t kLanes>
NEAT_AVX2 void evaluateBatchAvx2Lanes(const BatchLayout& layout, double* values) {
    static_assert(kBatchLaneStep == 8 && kBatchLanes % kBatchLaneStep == 0);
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
        for (std::size_t part = 0; part < kLanes; part += kBatchLaneStep) {
            // The aggregation of no inputs is 0.
            __m256d low = _mm256_setzero_pd();
            __m256d high = _mm256_setzero_pd();
            if (begin != end) {
                const double* weight = layout.weights + std::size_t{begin} * kBatchLanes + part;
                const double* row = values + std::size_t{sources[begin]} * kBatchLanes + part;
                low = _mm256_mul_pd(_mm256_load_pd(row), _mm256_load_pd(weight));
                high = _mm256_mul_pd(_mm256_load_pd(row + 4), _mm256_load_pd(weight + 4));
                for (std::uint32_t link = begin + 1; link != end; ++link) {
                    weight += kBatchLanes;
                    row = values + std::size_t{sources[link]} * kBatchLanes + part;
                    low = _mm256_add_pd(low,
                                        _mm256_mul_pd(_mm256_load_pd(row), _mm256_load_pd(weight)));
                    high = _mm256_add_pd(
                        high, _mm256_mul_pd(_mm256_load_pd(row + 4), _mm256_load_pd(weight + 4)));
                }
            }
            const double* bias = layout.biases + nodeRow + part;
            const double* response = layout.responses + nodeRow + part;
            low = _mm256_add_pd(_mm256_load_pd(bias), _mm256_mul_pd(_mm256_load_pd(response), low));
            high = _mm256_add_pd(_mm256_load_pd(bias + 4),
                                 _mm256_mul_pd(_mm256_load_pd(response + 4), high));
            _mm256_store_pd(target + part, sigmoid4(low));
            _mm256_store_pd(target + part + 4, sigmoid4(high));
        }
        begin = end;
    }
}

NEAT_AVX2 void evaluateBatchAvx2(const BatchLayout& layout, double* values, std::size_t lanes) {
    if (lanes == kBatchLanes) {
        evaluateBatchAvx2Lanes<kBatchLanes>(layout, values);
    } else {
        evaluateBatchAvx2Lanes<kBatchLaneStep>(layout, values);
    }
}

// Eight lanes with AVX-512. AVX-512 brings fused multiply-adds, which the
// compiler may form from a plain multiplication and addition; the forms with
// a rounding argument are opaque to it, so every operation rounds by itself
// as in the scalar code.
#define NEAT_AVX512 __attribute__((target("avx512f")))

constexpr int kCurrentRounding = _MM_FROUND_CUR_DIRECTION;
// The masked forms with every lane on: the unmasked ones start from an
// undefined register, which GCC 12 reports as maybe uninitialised.
constexpr __mmask8 kAllLanes = 0xff;

NEAT_AVX512 inline __m512d add8(__m512d a, __m512d b) {
    return _mm512_mask_add_round_pd(_mm512_setzero_pd(), kAllLanes, a, b, kCurrentRounding);
}
NEAT_AVX512 inline __m512d sub8(__m512d a, __m512d b) {
    return _mm512_mask_sub_round_pd(_mm512_setzero_pd(), kAllLanes, a, b, kCurrentRounding);
}
NEAT_AVX512 inline __m512d mul8(__m512d a, __m512d b) {
    return _mm512_mask_mul_round_pd(_mm512_setzero_pd(), kAllLanes, a, b, kCurrentRounding);
}
NEAT_AVX512 inline __m512d div8(__m512d a, __m512d b) {
    return _mm512_mask_div_round_pd(_mm512_setzero_pd(), kAllLanes, a, b, kCurrentRounding);
}

NEAT_AVX512 inline __attribute__((always_inline)) __m512d fastExp8(__m512d x) {
    const __m512d roundShift = _mm512_set1_pd(kRoundShift);
    const __m512d shifted = add8(mul8(x, _mm512_set1_pd(kScaledInvLn2)), roundShift);
    const __m512i kBits = _mm512_castpd_si512(shifted);
    const __m512d k = sub8(shifted, roundShift);
    const __m512d r =
        sub8(sub8(x, mul8(k, _mm512_set1_pd(kLn2High))), mul8(k, _mm512_set1_pd(kLn2Low)));
    const __m512i index =
        _mm512_and_si512(kBits, _mm512_set1_epi64(fast_exp_detail::kTableSize - 1));
    const __m512d scale = _mm512_castsi512_pd(_mm512_add_epi64(
        _mm512_mask_slli_epi64(_mm512_setzero_si512(), kAllLanes, _mm512_sub_epi64(kBits, index),
                               52 - fast_exp_detail::kTableBits),
        _mm512_set1_epi64(kOneBits)));
    const __m512d r2 = mul8(r, r);
    const __m512d inner =
        add8(_mm512_set1_pd(1.0 / 6),
             mul8(r, add8(_mm512_set1_pd(1.0 / 24), mul8(r, _mm512_set1_pd(1.0 / 120)))));
    const __m512d expm1R = add8(r, mul8(r2, add8(_mm512_set1_pd(0.5), mul8(r, inner))));
    const __m512d fraction =
        _mm512_mask_i64gather_pd(_mm512_setzero_pd(), kAllLanes, index,
                                 fast_exp_detail::kExp2Fractions.data(), sizeof(double));
    return mul8(add8(fraction, mul8(fraction, expm1R)), scale);
}

NEAT_AVX512 inline __attribute__((always_inline)) __m512d sigmoid8(__m512d x) {
    const __m512d atLeast =
        _mm512_mask_max_pd(_mm512_setzero_pd(), kAllLanes, _mm512_set1_pd(-kClamp), x);
    const __m512d clamped =
        _mm512_mask_min_pd(_mm512_setzero_pd(), kAllLanes, _mm512_set1_pd(kClamp), atLeast);
    const __m512d one = _mm512_set1_pd(1.0);
    return div8(one, add8(one, fastExp8(mul8(_mm512_set1_pd(kSlope), clamped))));
}

NEAT_AVX512 inline __m512d sharedWeighted8(const NodeGroupStep* step, const double* values) {
    return mul8(_mm512_set1_pd(values[step->source[0]]), _mm512_loadu_pd(step->weight));
}

NEAT_AVX512 inline __m512d gatheredWeighted8(const NodeGroupStep* step, const double* values) {
    const __m256i sources = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(step->source));
    return mul8(
        _mm512_mask_i32gather_pd(_mm512_setzero_pd(), kAllLanes, sources, values, sizeof(double)),
        _mm512_loadu_pd(step->weight));
}

NEAT_AVX512 void evaluateGroups8(const NodeGroup* first, const NodeGroup* end,
                                 const NodeGroupStep* steps, double* values) {
    const NodeGroupStep* step = steps;
    for (const NodeGroup* group = first; group != end; ++group) {
        const NodeGroupStep* const stepEnd = step + group->stepCount;
        __m512d sum = _mm512_setzero_pd();
        if (group->sharedSources) {
            if (step != stepEnd) {
                sum = sharedWeighted8(step, values);
                for (++step; step != stepEnd; ++step) {
                    sum = add8(sum, sharedWeighted8(step, values));
                }
            }
        } else if (step != stepEnd) {
            sum = gatheredWeighted8(step, values);
            for (++step; step != stepEnd; ++step) {
                sum = add8(sum, gatheredWeighted8(step, values));
            }
        }
        const __m512d x =
            add8(_mm512_loadu_pd(group->bias), mul8(_mm512_loadu_pd(group->response), sum));
        const __m512d y = sigmoid8(x);
        if (group->contiguousTargets && group->nodes == kMaxGroupNodes) {
            _mm512_storeu_pd(values + group->target[0], y);
            continue;
        }
        // Not a masked store: a later load of one of these values would
        // wait for it to retire instead of taking its value from the store.
        alignas(64) double lane[kMaxGroupNodes];
        _mm512_store_pd(lane, y);
        for (std::uint32_t i = 0; i < group->nodes; ++i) {
            values[group->target[i]] = lane[i];
        }
    }
}

// The batch with a row of sixteen lanes in two registers, whose chains of
// work overlap; kHigh false evaluates the first register's eight lanes only.
template <bool kHigh>
NEAT_AVX512 void evaluateBatchAvx512Lanes(const BatchLayout& layout, double* values) {
    static_assert(kBatchLanes == 16 && kBatchLaneStep == 8);
    constexpr std::size_t kLanes = kHigh ? 16 : 8;
    const std::uint32_t* const linkEnds = layout.linkEnds;
    const std::uint32_t* const sources = layout.sources;
    const bool* const general = layout.general;
    const std::uint32_t nodeCount = layout.nodeCount;
    const double* weight = layout.weights;
    double* target = values + std::size_t{layout.firstNodeRow} * kBatchLanes;
    std::uint32_t link = 0;
    for (std::uint32_t node = 0; node < nodeCount; ++node, target += kBatchLanes) {
        const std::uint32_t end = linkEnds[node];
        if (general != nullptr && general[node]) {
            evaluateBatchNodeLanes(layout, node, link, values, kLanes);
            weight += std::size_t{end - link} * kBatchLanes;
            link = end;
            continue;
        }
        __m512d low = _mm512_setzero_pd();
        __m512d high = _mm512_setzero_pd();
        if (link != end) {
            const double* row = values + std::size_t{sources[link]} * kBatchLanes;
            low = mul8(_mm512_load_pd(row), _mm512_load_pd(weight));
            if (kHigh) {
                high = mul8(_mm512_load_pd(row + 8), _mm512_load_pd(weight + 8));
            }
            weight += kBatchLanes;
            for (++link; link != end; ++link, weight += kBatchLanes) {
                row = values + std::size_t{sources[link]} * kBatchLanes;
                low = add8(low, mul8(_mm512_load_pd(row), _mm512_load_pd(weight)));
                if (kHigh) {
                    high = add8(high, mul8(_mm512_load_pd(row + 8), _mm512_load_pd(weight + 8)));
                }
            }
        }
        const std::size_t nodeRow = std::size_t{node} * kBatchLanes;
        const double* bias = layout.biases + nodeRow;
        const double* response = layout.responses + nodeRow;
        low = add8(_mm512_load_pd(bias), mul8(_mm512_load_pd(response), low));
        _mm512_store_pd(target, sigmoid8(low));
        if (kHigh) {
            high = add8(_mm512_load_pd(bias + 8), mul8(_mm512_load_pd(response + 8), high));
            _mm512_store_pd(target + 8, sigmoid8(high));
        }
    }
}

NEAT_AVX512 void evaluateBatchAvx512(const BatchLayout& layout, double* values, std::size_t lanes) {
    if (lanes == kBatchLanes) {
        evaluateBatchAvx512Lanes<true>(layout, values);
    } else {
        evaluateBatchAvx512Lanes<false>(layout, values);
    }
}

#else

void evaluateGroups2(const NodeGroup* first, const NodeGroup* end, const NodeGroupStep* steps,
                     double* values) {
    const NodeGroupStep* step = steps;
    for (const NodeGroup* group = first; group != end; ++group) {
        const NodeGroupStep* const stepEnd = step + group->stepCount;
        double sum[2] = {0.0, 0.0};
        if (step != stepEnd) {
            for (int lane = 0; lane < 2; ++lane) {
                sum[lane] = values[step->source[lane]] * step->weight[lane];
            }
            for (++step; step != stepEnd; ++step) {
                for (int lane = 0; lane < 2; ++lane) {
                    sum[lane] += values[step->source[lane]] * step->weight[lane];
                }
            }
        }
        double y[2];
        for (int lane = 0; lane < 2; ++lane) {
            y[lane] = sigmoid(group->bias[lane] + group->response[lane] * sum[lane]);
        }
        values[group->target[0]] = y[0];
        values[group->target[1]] = y[1];
    }
}

#endif

// The batch lane by lane, for processors without AVX2 and for tests.
void evaluateBatchPortable(const BatchLayout& layout, double* values, std::size_t lanes) {
    double* target = values + std::size_t{layout.firstNodeRow} * kBatchLanes;
    std::uint32_t begin = 0;
    for (std::uint32_t node = 0; node < layout.nodeCount; ++node, target += kBatchLanes) {
        const std::uint32_t end = layout.linkEnds[node];
        if (layout.general != nullptr && layout.general[node]) {
            evaluateBatchNodeLanes(layout, node, begin, values, lanes);
            begin = end;
            continue;
        }
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            double sum = 0.0;
            for (std::uint32_t link = begin; link != end; ++link) {
                const double weighted = values[layout.sources[link] * kBatchLanes + lane] *
                                        layout.weights[link * kBatchLanes + lane];
                sum = link == begin ? weighted : sum + weighted;
            }
            const std::size_t at = node * kBatchLanes + lane;
            target[lane] = sigmoid(layout.biases[at] + layout.responses[at] * sum);
        }
        begin = end;
    }
}

}  // namespace

bool batchPathSupported(BatchPath path) {
#if NEAT_LANES_X86
    static const bool avx2 = __builtin_cpu_supports("avx2");
    static const bool avx512 = __builtin_cpu_supports("avx512f");
    switch (path) {
        case BatchPath::Avx512:
            return avx512;
        case BatchPath::Avx2:
            return avx2;
        case BatchPath::Fastest:
        case BatchPath::Portable:
            return true;
    }
    return false;
#else
    return path == BatchPath::Fastest || path == BatchPath::Portable;
#endif
}

BatchKernel batchKernel(BatchPath path) {
#if NEAT_LANES_X86
    if (path == BatchPath::Fastest) {
        path = batchPathSupported(BatchPath::Avx512) ? BatchPath::Avx512
               : batchPathSupported(BatchPath::Avx2) ? BatchPath::Avx2
                                                     : BatchPath::Portable;
    }
    if (path == BatchPath::Avx512 && batchPathSupported(path)) {
        return &evaluateBatchAvx512;
    }
    if (path == BatchPath::Avx2 && batchPathSupported(path)) {
        return &evaluateBatchAvx2;
    }
#endif
    (void)path;
    return &evaluateBatchPortable;
}

int nodeGroupWidth() {
#if NEAT_LANES_X86
    static const int width = __builtin_cpu_supports("avx512f") ? 8
                             : __builtin_cpu_supports("avx2")  ? 4
                                                               : 2;
    return width;
#else
    return 2;
#endif
}

NodeGroupKernel nodeGroupKernel(int width) {
#if NEAT_LANES_X86
    if (width == 8) {
        return &evaluateGroups8;
    }
    if (width == 4) {
        return &evaluateGroups4;
    }
#endif
    (void)width;
    return &evaluateGroups2;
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
