/*
 * Draws a box plot with PLplot into a result file. drawBoxPlot sets the colours, finds the value
 * range over all groups, and draws title, grid, axes and labels before it has drawBox add one box
 * per group that has values. PLplot keeps colour, pen width and character size as state between
 * calls, so each step sets what it needs, and drawBox puts the size and pen back for the next box.
 */
#include "lab/compare/box_plot.h"

#include <plplot.h>

#include <algorithm>

#include "lab/compare/sample_summary.h"
#include "lab/report/plots/plot_axes.h"
#include "lab/report/plots/plot_stream.h"

namespace lab {
namespace {

constexpr int kBoxColour = kFirstFreeColour;
constexpr int kBoxFill = kFirstFreeColour + 1;
constexpr double kHalfWidth = 0.3;

void line(double x0, double y0, double x1, double y1) {
    const double xs[] = {x0, x1};
    const double ys[] = {y0, y1};
    plline(2, xs, ys);
}

void drawBox(double x, const std::vector<double>& values) {
    const SampleSummary s = summariseSample(values);
    const double left = x - kHalfWidth;
    const double right = x + kHalfWidth;
    const double xs[] = {left, right, right, left};
    const double ys[] = {s.lowerQuartile, s.lowerQuartile, s.upperQuartile, s.upperQuartile};
    // The fill goes first, so that the outline, whiskers, median and dots lie on top of it.
    plcol0(kBoxFill);
    plfill(4, xs, ys);
    plcol0(kBoxColour);
    plwidth(1.5);
    const double outlineX[] = {left, right, right, left, left};
    const double outlineY[] = {s.lowerQuartile, s.lowerQuartile, s.upperQuartile, s.upperQuartile,
                               s.lowerQuartile};
    plline(5, outlineX, outlineY);
    line(x, s.lowest, x, s.lowerQuartile);
    line(x, s.upperQuartile, x, s.highest);
    line(x - kHalfWidth / 2, s.lowest, x + kHalfWidth / 2, s.lowest);
    line(x - kHalfWidth / 2, s.highest, x + kHalfWidth / 2, s.highest);
    plwidth(3.5);
    line(left, s.median, right, s.median);
    plwidth(1.0);
    plcol0(kInk);
    plschr(0.0, 0.5);
    for (const double value : values) {
        plstring(1, &x, &value, kDot);
    }
    plschr(0.0, 1.1);
}

}  // namespace

void drawBoxPlot(const std::vector<BoxGroup>& groups, const std::string& title,
                 const std::string& yLabel, files::ResultFile& file, PictureFormat format) {
    PlotStream stream(file, format, kFirstFreeColour + 2);
    stream.setColour(kBoxColour, {31, 119, 180});
    stream.setColour(kBoxFill, {31, 119, 180}, 0.25);

    double lowest = 0.0;
    double highest = 0.0;
    bool any = false;
    for (const BoxGroup& group : groups) {
        for (const double value : group.values) {
            lowest = any ? std::min(lowest, value) : value;
            highest = any ? std::max(highest, value) : value;
            any = true;
        }
    }
    // Survival shares crowd near the top, so the axis starts a little below
    // the lowest value rather than at 0.
    const double span = std::max(highest - lowest, 1.0);
    // The span is at least 1, so equal values still get an axis with some height: all at 97 gives
    // 96.92 to 97.08, while 90 to 100 gives 89.2 to 100.8.
    const AxisRange y{lowest - 0.08 * span, highest + 0.08 * span};
    // Group i stands at i + 1, with half a unit free at either end; kHalfWidth of 0.3 leaves 0.4
    // between neighbouring boxes.
    const AxisRange x{0.5, static_cast<double>(groups.size()) + 0.5};

    pladv(0);
    plvpor(0.0, 1.0, 0.0, 1.0);
    plschr(0.0, 1.3);
    plmtex("t", -1.6, 0.5, 0.5, title.c_str());
    plschr(0.0, 1.1);
    plvpor(0.11, 0.95, 0.22, 0.88);
    plwind(x.low, x.high, y.low, y.high);
    plcol0(kGrid);
    plbox("", 0.0, 0, "g", 0.0, 0);
    plcol0(kInk);
    plbox("bc", 0.0, 0, "bcnstv", 0.0, 0);
    pllab("", yLabel.c_str(), "");
    // Labels under their boxes, two lines apart in turn so that long ones
    // beside each other do not run together.
    plschr(0.0, 0.8);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // plmtex wants the position as a fraction of the viewport's width: the first of three
        // groups is at (1 - 0.5) / 3, about 0.17.
        const double position = (static_cast<double>(i) + 1.0 - x.low) / (x.high - x.low);
        plmtex("b", i % 2 == 0 ? 1.5 : 3.0, position, 0.5, groups[i].label.c_str());
        plmtex("b", i % 2 == 0 ? 4.5 : 6.0, position, 0.5,
               ("n = " + std::to_string(groups[i].values.size())).c_str());
    }
    plschr(0.0, 1.1);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (!groups[i].values.empty()) {
            drawBox(static_cast<double>(i) + 1.0, groups[i].values);
        }
    }
    stream.finish();
}

}  // namespace lab
