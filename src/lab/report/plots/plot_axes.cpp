#include "lab/report/plots/plot_axes.h"

#include <plplot.h>

#include <algorithm>

#include "lab/report/plots/plot_stream.h"

namespace lab {

AxisRange generationRange(const std::vector<int>& generations) {
    const double first = generations.front();
    const double last = generations.back();
    if (last - first < 1.0) {
        return {first - 0.5, last + 0.5};
    }
    return {first, last};
}

AxisRange valueRange(double lowest, double highest) {
    const double low = std::min(0.0, lowest);
    double high = std::max(highest, low);
    if (high - low <= 0.0) {
        high = low + 1.0;
    }
    return {low, high + 0.05 * (high - low)};
}

void drawFrame(const AxisRange& x, const AxisRange& y, const std::string& xLabel,
               const std::string& yLabel, const std::string& title, double top) {
    pladv(0);
    // The title at the top of the page, whatever room the plot leaves above
    // its frame.
    plvpor(0.0, 1.0, 0.0, 1.0);
    plschr(0.0, 1.3);
    plmtex("t", -1.6, 0.5, 0.5, title.c_str());
    plschr(0.0, 1.1);
    // Room on the left and below for the rotated and the bottom axis label,
    // which PLplot places outside the viewport.
    plvpor(0.11, 0.95, 0.14, top);
    plwind(x.low, x.high, y.low, y.high);
    const double xTick = x.high - x.low <= 12.0 ? 1.0 : 0.0;
    const int xSubticks = xTick > 0.0 ? 1 : 0;
    plcol0(kGrid);
    plbox("g", xTick, xSubticks, "g", 0.0, 0);
    plcol0(kInk);
    plbox("bcnst", xTick, xSubticks, "bcnstv", 0.0, 0);
    pllab(xLabel.c_str(), yLabel.c_str(), "");
}

}  // namespace lab
