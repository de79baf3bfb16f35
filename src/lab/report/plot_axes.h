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

// The generations' axis: the first to the last generation, widened around a
// single generation so that it still has a width.
AxisRange generationRange(const std::vector<int>& generations);

// From 0 (or the lowest value, when below 0) to a little above the highest, so
// that the data never touches the frame; a flat series still gets a height.
AxisRange valueRange(double lowest, double highest);

// The viewport, the frame with ticks and grid, the axis labels and the title,
// in the current PLplot stream. Generations are whole numbers, so a short run
// gets a tick at every one of them rather than at fractions.
void drawFrame(const AxisRange& x, const AxisRange& y, const std::string& xLabel,
               const std::string& yLabel, const std::string& title);

}  // namespace lab
