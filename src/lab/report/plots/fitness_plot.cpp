#include "lab/report/plots/fitness_plot.h"

#include <plplot.h>

#include <algorithm>
#include <vector>

#include "lab/report/plots/plot_axes.h"
#include "lab/report/plots/plot_stream.h"
#include "lab/report/plots/series_envelope.h"

namespace lab {
namespace {

// A band between two curves as one polygon: along the upper edge, back along
// the lower. A single generation gets a narrow bar instead.
void fillBand(const std::vector<double>& x, const std::vector<double>& lower,
              const std::vector<double>& upper) {
    std::vector<double> xs;
    std::vector<double> ys;
    if (x.size() == 1) {
        xs = {x[0] - 0.15, x[0] + 0.15, x[0] + 0.15, x[0] - 0.15};
        ys = {upper[0], upper[0], lower[0], lower[0]};
    } else {
        // Each edge keeps its own extremes: the top of the upper, the bottom
        // of the lower.
        const std::vector<std::size_t> top = envelopeIndices(x, upper, kEnvelopeColumns);
        const std::vector<std::size_t> bottom = envelopeIndices(x, lower, kEnvelopeColumns);
        xs = pick(x, top);
        ys = pick(upper, top);
        const std::vector<double> bottomX = pick(x, bottom);
        const std::vector<double> bottomY = pick(lower, bottom);
        xs.insert(xs.end(), bottomX.rbegin(), bottomX.rend());
        ys.insert(ys.end(), bottomY.rbegin(), bottomY.rend());
    }
    plfill(static_cast<PLINT>(xs.size()), xs.data(), ys.data());
}

void drawSeries(const std::vector<double>& allX, const std::vector<double>& allY, int colour,
                double width) {
    const std::vector<std::size_t> kept = envelopeIndices(allX, allY, kEnvelopeColumns);
    const std::vector<double> x = pick(allX, kept);
    const std::vector<double> y = pick(allY, kept);
    plcol0(colour);
    plwidth(width);
    plline(static_cast<PLINT>(x.size()), x.data(), y.data());
    // plstring draws its glyph at the character height.
    plschr(0.0, 0.55);
    // A filled dot marks every generation, which is all a one-generation run shows.
    plstring(static_cast<PLINT>(x.size()), x.data(), y.data(), kDot);
    plwidth(1.0);
    plschr(0.0, 1.1);
}

// The legend in a strip of its own between the title and the frame, where it
// hides no data. Drawn from PLplot's primitives, since pllegend sizes its box
// from font metrics that do not match the cairo devices' text.
void drawLegend(bool withSpread) {
    plvpor(0.11, 0.95, 0.855, 0.895);
    plwind(0.0, 1.0, 0.0, 1.0);
    const auto lineSample = [](double at, int colour, double width) {
        const double xs[] = {at, at + 0.06};
        const double ys[] = {0.5, 0.5};
        plcol0(colour);
        plwidth(width);
        plline(2, xs, ys);
        plwidth(1.0);
        const double dotX = at + 0.03;
        const double dotY = 0.5;
        plschr(0.0, 0.55);
        plstring(1, &dotX, &dotY, kDot);
        plschr(0.0, 1.0);
    };
    const auto label = [](double at, const char* text) {
        plcol0(kInk);
        plptex(at, 0.5, 1.0, 0.0, 0.0, text);
    };
    plschr(0.0, 1.0);
    lineSample(0.0, kBestColour, 2.5);
    label(0.08, "best");
    lineSample(0.22, kMeanColour, 2.0);
    label(0.30, "mean");
    if (withSpread) {
        const double xs[] = {0.44, 0.50, 0.50, 0.44};
        const double ys[] = {0.1, 0.1, 0.9, 0.9};
        plcol0(kSpreadColour);
        plfill(4, xs, ys);
        label(0.52, "mean ± 1 standard deviation");
    } else {
        label(0.44, "(the table holds no standard deviation)");
    }
    plschr(0.0, 1.1);
}

}  // namespace

void drawFitnessPlot(const FitnessHistory& history, const std::string& axisName,
                     files::ResultFile& file, PictureFormat format) {
    PlotStream stream(file, format, kFirstFreeColour);
    stream.setColour(kBestColour, {214, 39, 40});
    stream.setColour(kMeanColour, {31, 119, 180});
    stream.setColour(kSpreadColour, {31, 119, 180}, 0.22);

    const std::vector<double> x(history.generations.begin(), history.generations.end());
    const bool withSpread = !history.stdev.empty();
    std::vector<double> lower = history.mean;
    std::vector<double> upper = history.mean;
    if (withSpread) {
        for (std::size_t i = 0; i < x.size(); ++i) {
            lower[i] -= history.stdev[i];
            upper[i] += history.stdev[i];
        }
    }
    const double lowest = std::min(*std::min_element(lower.begin(), lower.end()),
                                   *std::min_element(history.best.begin(), history.best.end()));
    const double highest = std::max(*std::max_element(upper.begin(), upper.end()),
                                    *std::max_element(history.best.begin(), history.best.end()));
    // The legend goes between the title and the frame, where it hides no data.
    drawFrame(generationRange(history.generations), valueRange(lowest, highest), "generation",
              axisName.c_str(), "Fitness per generation", 0.84);

    if (withSpread) {
        plcol0(kSpreadColour);
        fillBand(x, lower, upper);
    }
    drawSeries(x, history.mean, kMeanColour, 2.0);
    drawSeries(x, history.best, kBestColour, 2.5);

    drawLegend(withSpread);
    stream.finish();
}

}  // namespace lab
