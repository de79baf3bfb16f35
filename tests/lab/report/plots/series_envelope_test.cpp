#include "lab/report/plots/series_envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace lab {

namespace {

struct Series {
    std::vector<double> x;
    std::vector<double> y;
};

Series wave(std::size_t points) {
    Series s;
    for (std::size_t i = 0; i < points; ++i) {
        s.x.push_back(static_cast<double>(i));
        // A slow wave with a spike every 997 points, which a column must keep.
        s.y.push_back(std::sin(static_cast<double>(i) / 5000.0) + (i % 997 == 0 ? 5.0 : 0.0));
    }
    return s;
}

// A run short enough for the picture is drawn point by point, as before.
TEST(SeriesEnvelope, KeepsAShortSeriesWhole) {
    for (const std::size_t points : {1u, 2u, 30u, 3840u}) {
        const Series s = wave(points);
        EXPECT_EQ(lab::envelopeIndices(s.x, s.y, 960).size(), points) << points;
    }
}

// A long one costs what the picture can show, and keeps in every pixel
// column what a pixel of it could show: its lowest and highest point.
TEST(SeriesEnvelope, KeepsEveryColumnsExtremesOfALongSeries) {
    const int columns = 960;
    const Series s = wave(1000000);
    const std::vector<std::size_t> kept = lab::envelopeIndices(s.x, s.y, columns);
    EXPECT_LE(kept.size(), 4u * columns);
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    EXPECT_EQ(kept.front(), 0u);
    EXPECT_EQ(kept.back(), s.x.size() - 1);
    const double width = (s.x.back() - s.x.front()) / columns;
    std::vector<double> low(columns, 1e300);
    std::vector<double> high(columns, -1e300);
    for (std::size_t i = 0; i < s.x.size(); ++i) {
        const int c = std::min(columns - 1, static_cast<int>((s.x[i] - s.x.front()) / width));
        low[c] = std::min(low[c], s.y[i]);
        high[c] = std::max(high[c], s.y[i]);
    }
    std::vector<double> keptLow(columns, 1e300);
    std::vector<double> keptHigh(columns, -1e300);
    for (const std::size_t i : kept) {
        const int c = std::min(columns - 1, static_cast<int>((s.x[i] - s.x.front()) / width));
        keptLow[c] = std::min(keptLow[c], s.y[i]);
        keptHigh[c] = std::max(keptHigh[c], s.y[i]);
    }
    EXPECT_EQ(keptLow, low);
    EXPECT_EQ(keptHigh, high);
}

}  // namespace

}  // namespace lab
