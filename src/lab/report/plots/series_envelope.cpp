/*
 * Thins a long series to the points a picture can show, giving indices rather than values so that
 * pick can apply one choice to several parallel vectors.
 */
#include "lab/report/plots/series_envelope.h"

namespace lab {

std::vector<std::size_t> envelopeIndices(const std::vector<double>& x, const std::vector<double>& y,
                                         int columns) {
    const std::size_t n = x.size();
    std::vector<std::size_t> kept;
    // An empty series is settled by the first test, before back() and front() are read. An x that
    // does not grow is kept whole because the column width below would not be positive.
    if (n <= 4 * static_cast<std::size_t>(columns) || x.back() <= x.front()) {
        kept.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            kept.push_back(i);
        }
        return kept;
    }
    const double width = (x.back() - x.front()) / columns;
    const auto columnOf = [&](std::size_t i) {
        const auto column = static_cast<long>((x[i] - x.front()) / width);
        // The last point would fall one past the end: x from 0 to 960 in 960 columns gives 960,
        // folded into 959.
        return column < columns ? column : columns - 1L;
    };
    std::size_t start = 0;
    while (start < n) {
        const long column = columnOf(start);
        std::size_t low = start;
        std::size_t high = start;
        std::size_t end = start;
        for (; end < n && columnOf(end) == column; ++end) {
            if (y[end] < y[low]) {
                low = end;
            }
            if (y[end] > y[high]) {
                high = end;
            }
        }
        // The first and last point of a column join it to its neighbours as
        // the full series would.
        std::size_t points[] = {start, low < high ? low : high, low < high ? high : low, end - 1};
        // The four are in ascending order, so skipping what is not beyond the last kept index
        // drops repeats: 10, 10, 14, 14 adds 10 and 14.
        for (const std::size_t i : points) {
            if (kept.empty() || kept.back() < i) {
                kept.push_back(i);
            }
        }
        start = end;
    }
    return kept;
}

std::vector<double> pick(const std::vector<double>& values,
                         const std::vector<std::size_t>& indices) {
    std::vector<double> picked;
    picked.reserve(indices.size());
    for (const std::size_t i : indices) {
        picked.push_back(values[i]);
    }
    return picked;
}

}  // namespace lab
