/*
 * Reduces a sample to its extremes and quartiles, each quartile taken by interpolating between
 * neighbours in a sorted copy.
 */
#include "lab/compare/sample_summary.h"

#include <algorithm>
#include <cmath>

namespace lab {

double quantile(std::vector<double> values, double q) {
    // Without this, size() - 1 would wrap around to a huge unsigned number.
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    // For 1, 2, 3, 10 and q 0.75 the position is 2.25, so the result is 3 + 0.25 * 7 = 4.75.
    const double position = q * static_cast<double>(values.size() - 1);
    const std::size_t below = static_cast<std::size_t>(std::floor(position));
    // At q = 1 below is already the last index.
    const std::size_t above = std::min(below + 1, values.size() - 1);
    const double fraction = position - static_cast<double>(below);
    return values[below] + fraction * (values[above] - values[below]);
}

SampleSummary summariseSample(const std::vector<double>& values) {
    SampleSummary summary;
    if (values.empty()) {
        return summary;
    }
    summary.count = static_cast<int>(values.size());
    summary.lowest = *std::min_element(values.begin(), values.end());
    summary.highest = *std::max_element(values.begin(), values.end());
    summary.lowerQuartile = quantile(values, 0.25);
    summary.median = quantile(values, 0.5);
    summary.upperQuartile = quantile(values, 0.75);
    return summary;
}

}  // namespace lab
