#pragma once

#include "neat/node_functions/fast_exp.h"

namespace neat {

// The engine's sigmoid, 1 / (1 + exp(-4.9 * clamp(x, -60, 60))), computed with
// fastExp: within a few ulps of the formula with std::exp, and at a fraction
// of its cost, since most networks evaluate little else. The clamp keeps
// exp's argument within +-294 and passes NaN through.
inline double sigmoid(double x) {
    const double atLeast = -60.0 > x ? -60.0 : x;
    const double clamped = 60.0 < atLeast ? 60.0 : atLeast;
    return 1.0 / (1.0 + fastExp(-4.9 * clamped));
}

}  // namespace neat
