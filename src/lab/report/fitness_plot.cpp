/*
 * Draws mean and best fitness over the generations with PLplot, into the file and format the
 * caller gives. drawFitnessPlot sets the colours, works out the value range and draws the frame,
 * then the band, the curves and the legend, and finishes the stream last. The history's vectors
 * must run in parallel and hold at least one generation, as parseFitnessHistory returns them; an
 * empty stdev means no band.
 */
#include "lab/report/fitness_plot.h"

#include <plplot.h>

#include <algorithm>
#include <vector>

#include "lab/report/plot_axes.h"
#include "lab/report/plot_stream.h"

namespace lab {
namespace {

// A band between two curves as one polygon: along the upper edge, back along
// the lower. A single generation gets a narrow bar instead.
void fillBand(const std::vector<double>& x, const std::vector<double>& lower,
              const std::vector<double>& upper) {
    std::vector<double> xs;
    std::vector<double> ys;
    // One point would give a polygon without area, so the bar reaches 0.15 to each side:
    // generation 5 spans 4.85 to 5.15.
    if (x.size() == 1) {
        xs = {x[0] - 0.15, x[0] + 0.15, x[0] + 0.15, x[0] - 0.15};
        ys = {upper[0], upper[0], lower[0], lower[0]};
    } else {
        xs = x;
        ys = upper;
        // The lower edge is appended in reverse so that the outline runs round the band: x of 1,
        // 2, 3 becomes 1, 2, 3, 3, 2, 1.
        xs.insert(xs.end(), x.rbegin(), x.rend());
        ys.insert(ys.end(), lower.rbegin(), lower.rend());
    }
    plfill(static_cast<PLINT>(xs.size()), xs.data(), ys.data());
}

void drawSeries(const std::vector<double>& x, const std::vector<double>& y, int colour,
                double width) {
    plcol0(colour);
    plwidth(width);
    plline(static_cast<PLINT>(x.size()), x.data(), y.data());
    plssym(0.0, 0.55);
    // A filled dot marks every generation, which is all a one-generation run shows.
    plstring(static_cast<PLINT>(x.size()), x.data(), y.data(), kDot);
    // The pen width is state of the PLplot stream, so it is put back for whatever is drawn next.
    plwidth(1.0);
}

}  // namespace

void drawFitnessPlot(const FitnessHistory& history, PendingFile& file, PictureFormat format) {
    PlotStream stream(file, format, kFirstFreeColour);
    stream.setColour(kBestColour, {214, 39, 40});
    stream.setColour(kMeanColour, {31, 119, 180});
    stream.setColour(kSpreadColour, {31, 119, 180}, 0.22);

    const std::vector<double> x(history.generations.begin(), history.generations.end());
    const bool withSpread = !history.stdev.empty();
    // Without a spread both edges stay on the mean, so the range below needs no separate case.
    std::vector<double> lower = history.mean;
    std::vector<double> upper = history.mean;
    if (withSpread) {
        for (std::size_t i = 0; i < x.size(); ++i) {
            lower[i] -= history.stdev[i];
            upper[i] += history.stdev[i];
        }
    }
    // The best curve can leave the band, so it counts too: mean 10, deviation 2 and best 20 give 8
    // to 20.
    const double lowest = std::min(*std::min_element(lower.begin(), lower.end()),
                                   *std::min_element(history.best.begin(), history.best.end()));
    const double highest = std::max(*std::max_element(upper.begin(), upper.end()),
                                    *std::max_element(history.best.begin(), history.best.end()));
    drawFrame(generationRange(history.generations), valueRange(lowest, highest), "generation",
              "fitness", "Fitness per generation");

    // Later drawing covers earlier, so the band goes beneath the curves and the best curve on top.
    if (withSpread) {
        plcol0(kSpreadColour);
        fillBand(x, lower, upper);
    }
    drawSeries(x, history.mean, kMeanColour, 2.0);
    drawSeries(x, history.best, kBestColour, 2.5);

    // The arrays from here on are read in parallel, one element per legend entry: best, mean,
    // spread. Without a spread the third entry keeps its text, but PL_LEGEND_NONE draws no key
    // beside it.
    const char* texts[] = {
        "best genome", "mean of the population",
        withSpread ? "mean ± one standard deviation" : "standard deviation not in the table"};
    PLINT options[] = {PL_LEGEND_LINE | PL_LEGEND_SYMBOL, PL_LEGEND_LINE | PL_LEGEND_SYMBOL,
                       withSpread ? PL_LEGEND_COLOR_BOX : PL_LEGEND_NONE};
    PLINT textColours[] = {kInk, kInk, kInk};
    PLINT boxColours[] = {0, 0, kSpreadColour};
    PLINT boxPatterns[] = {0, 0, 0};
    PLFLT boxScales[] = {0.0, 0.0, 0.9};
    PLFLT boxLineWidths[] = {0.0, 0.0, 0.0};
    PLINT lineColours[] = {kBestColour, kMeanColour, 0};
    PLINT lineStyles[] = {1, 1, 1};
    // These widths and the symbol scale of 0.55 repeat what drawSeries uses; change both together,
    // or the key no longer matches the curves.
    PLFLT lineWidths[] = {2.5, 2.0, 0.0};
    PLINT symbolColours[] = {kBestColour, kMeanColour, 0};
    PLFLT symbolScales[] = {0.55, 0.55, 0.0};
    PLINT symbolNumbers[] = {1, 1, 0};
    const char* symbols[] = {kDot, kDot, ""};
    PLFLT legendWidth = 0.0;
    PLFLT legendHeight = 0.0;
    pllegend(&legendWidth, &legendHeight, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
             PL_POSITION_TOP | PL_POSITION_LEFT | PL_POSITION_INSIDE, 0.02, 0.02, 0.08, kBackground,
             kInk, 1, 0, 0, 3, options, 1.0, 1.0, 2.0, 0.0, textColours, texts, boxColours,
             boxPatterns, boxScales, boxLineWidths, lineColours, lineStyles, lineWidths,
             symbolColours, symbolScales, symbolNumbers, symbols);
    stream.finish();
}

}  // namespace lab
