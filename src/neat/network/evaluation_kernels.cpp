#include "neat/network/evaluation_kernels.h"

#include <cstddef>
#include <cstdint>

#include "neat/node_functions/sigmoid.h"

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#define NEAT_PAIR_LANES_SSE2 1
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

#if NEAT_PAIR_LANES_SSE2

// fastExp (fast_exp.h) on both lanes: the same operations on the same
// constants in the same order, so each lane's result is fastExp's to the bit;
// only the table look-up leaves the vector register.
__m128d fastExpPair(__m128d x) {
    constexpr double kScaledInvLn2 = 0x1.71547652b82fep+7;
    constexpr double kLn2High = 0x1.62e42ff000000p-8;
    constexpr double kLn2Low = -0x1.718432a1b0e26p-42;
    constexpr double kRoundShift = 0x1.8p52;
    constexpr long long kOneBits = 0x3ff0000000000000LL;
    constexpr int kTableBits = fast_exp_detail::kTableBits;
    const auto& table = fast_exp_detail::kExp2Fractions;

    const __m128d roundShift = _mm_set1_pd(kRoundShift);
    const __m128d shifted = _mm_add_pd(_mm_mul_pd(x, _mm_set1_pd(kScaledInvLn2)), roundShift);
    const __m128i kBits = _mm_castpd_si128(shifted);
    const __m128d k = _mm_sub_pd(shifted, roundShift);
    const __m128d r = _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(k, _mm_set1_pd(kLn2High))),
                                 _mm_mul_pd(k, _mm_set1_pd(kLn2Low)));
    const __m128i index = _mm_and_si128(kBits, _mm_set1_epi64x(fast_exp_detail::kTableSize - 1));
    const __m128i scaleBits = _mm_add_epi64(
        _mm_slli_epi64(_mm_sub_epi64(kBits, index), 52 - kTableBits), _mm_set1_epi64x(kOneBits));
    const __m128d scale = _mm_castsi128_pd(scaleBits);
    const __m128d r2 = _mm_mul_pd(r, r);
    const __m128d inner = _mm_add_pd(
        _mm_set1_pd(1.0 / 6),
        _mm_mul_pd(r, _mm_add_pd(_mm_set1_pd(1.0 / 24), _mm_mul_pd(r, _mm_set1_pd(1.0 / 120)))));
    const __m128d expm1R =
        _mm_add_pd(r, _mm_mul_pd(r2, _mm_add_pd(_mm_set1_pd(0.5), _mm_mul_pd(r, inner))));
    const auto low = static_cast<std::size_t>(_mm_cvtsi128_si64(index));
    const auto high = static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(index, index)));
    const __m128d fraction = _mm_set_pd(table[high], table[low]);
    return _mm_mul_pd(_mm_add_pd(fraction, _mm_mul_pd(fraction, expm1R)), scale);
}

// sigmoid (sigmoid.h) on both lanes. maxpd and minpd return their second
// operand when either is NaN, which is what the scalar comparisons do.
__m128d sigmoidPair(__m128d x) {
    const __m128d atLeast = _mm_max_pd(_mm_set1_pd(-60.0), x);
    const __m128d clamped = _mm_min_pd(_mm_set1_pd(60.0), atLeast);
    const __m128d one = _mm_set1_pd(1.0);
    return _mm_div_pd(one, _mm_add_pd(one, fastExpPair(_mm_mul_pd(_mm_set1_pd(-4.9), clamped))));
}

#endif

}  // namespace

void evaluatePairs(const PairSlot* first, const PairSlot* end, const PairStep* steps,
                   double* values) {
    for (const PairSlot* pair = first; pair != end; ++pair) {
        const PairStep* step = steps + pair->stepBegin;
        const PairStep* const stepEnd = step + pair->stepCount;
#if NEAT_PAIR_LANES_SSE2
        const auto weighted = [values](const PairStep* at) {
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
            _mm_add_pd(_mm_loadu_pd(pair->bias), _mm_mul_pd(_mm_loadu_pd(pair->response), sum));
        const __m128d y = sigmoidPair(x);
        _mm_store_sd(values + pair->target[0], y);
        _mm_storeh_pd(values + pair->target[1], y);
#else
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
            y[lane] = sigmoid(pair->bias[lane] + pair->response[lane] * sum[lane]);
        }
        values[pair->target[0]] = y[0];
        values[pair->target[1]] = y[1];
#endif
    }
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
