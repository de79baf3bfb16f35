#pragma once

#include <string>
#include <vector>

namespace lab {

// A filled dot for plstring: PLplot's cairo devices draw text in Unicode.
constexpr const char* kDot = "\u25CF";

struct AxisRange {
    double low = 0.0;
    double high = 1.0;
};

// The generations' axis: the first to the last generation, widened by half a
// generation on each side of a single one so that it has a width and no tick
// at a generation that never was.
AxisRange generationRange(const std::vector<int>& generations);

// From 0 (or the lowest value, when below 0) to a little above the highest, so
// that the data never touches the frame; a flat series still gets a height.
AxisRange valueRange(double lowest, double highest);

// The title, the viewport, the frame with ticks and grid and the axis labels,
// in the current PLplot stream; the frame's top edge at `top` of the page's
// height. Generations are whole numbers, so a short run gets a tick at every
// one of them rather than at fractions.
void drawFrame(const AxisRange& x, const AxisRange& y, const std::string& xLabel,
               const std::string& yLabel, const std::string& title, double top = 0.90);

}  // namespace lab
