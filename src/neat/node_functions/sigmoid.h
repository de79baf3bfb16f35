#pragma once

#include "neat/node_functions/fast_exp.h"

namespace neat {

namespace sigmoid_detail {

// The sigmoid's constants, for sigmoid() and for its vector forms in the
// network's kernels, which must compute the same to the bit.
constexpr double kSlope = -4.9;
constexpr double kClamp = 60.0;

}  // namespace sigmoid_detail

// The engine's sigmoid, 1 / (1 + exp(-4.9 * clamp(x, -60, 60))), computed with
// fastExp: within a few ulps of the formula with std::exp, and at a fraction
// of its cost, since most networks evaluate little else. The clamp keeps
// exp's argument within +-294 and passes NaN through.
inline double sigmoid(double x) {
    using sigmoid_detail::kClamp;
    const double atLeast = -kClamp > x ? -kClamp : x;
    const double clamped = kClamp < atLeast ? kClamp : atLeast;
    return 1.0 / (1.0 + fastExp(sigmoid_detail::kSlope * clamped));
}

}  // namespace neat
