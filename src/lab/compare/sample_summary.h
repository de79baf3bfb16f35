#pragma once

#include <vector>

namespace lab {

// Where a handful of runs' figures lie: the values behind a box plot.
struct SampleSummary {
    int count = 0;
    double lowest = 0.0;
    double lowerQuartile = 0.0;
    double median = 0.0;
    double upperQuartile = 0.0;
    double highest = 0.0;
};

// The quantile `q` (0 to 1) of `values`, linearly interpolated between the
// two nearest order statistics (position q * (n - 1) from the smallest, as R's
// and NumPy's default); 0 for no values.
double quantile(std::vector<double> values, double q);

// All zero for no values.
SampleSummary summariseSample(const std::vector<double>& values);

}  // namespace lab
