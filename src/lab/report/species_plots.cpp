/*
 * Draws two pictures from tables of species by generation: sizes as stacked, filled bands, and
 * fitness as lines with dots. Both read values[g][s], where an absent value adds no height to the
 * stack but breaks the fitness line. A species' position in speciesIds picks both its table column
 * and its colour slot, so the colours set at the start match the later drawing. Each picture has
 * its own PlotStream, which is finished after the last drawing call.
 */
#include "lab/report/species_plots.h"

#include <plplot.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lab/report/plot_axes.h"
#include "lab/report/plot_stream.h"

namespace lab {
namespace {

int speciesSlot(std::size_t column) {
    return kFirstFreeColour + static_cast<int>(column);
}

void setSpeciesColours(PlotStream& stream, const SpeciesHistory& history) {
    for (std::size_t s = 0; s < history.speciesIds.size(); ++s) {
        stream.setColour(speciesSlot(s), speciesColour(history.speciesIds[s]));
    }
}

std::vector<double> generationsOf(const SpeciesHistory& history) {
    return {history.generations.begin(), history.generations.end()};
}

}  // namespace

void drawSpeciesSizesPlot(const SpeciesHistory& sizes, PendingFile& file, PictureFormat format) {
    const std::size_t generations = sizes.generations.size();
    const std::size_t species = sizes.speciesIds.size();
    // The slot after the last species is also the number of slots needed: three species use
    // kFirstFreeColour + 0 to + 2, so the count is kFirstFreeColour + 3.
    PlotStream stream(file, format, speciesSlot(species));
    setSpeciesColours(stream, sizes);

    // bottom[g][s]: where species s starts in generation g.
    std::vector<std::vector<double>> bottom(generations, std::vector<double>(species + 1, 0.0));
    double highest = 0.0;
    for (std::size_t g = 0; g < generations; ++g) {
        for (std::size_t s = 0; s < species; ++s) {
            // An absent species gets a band of no height, so the ones above it rest directly on
            // the one below. The extra last entry of the row ends up as the total.
            bottom[g][s + 1] = bottom[g][s] + sizes.values[g][s].value_or(0.0);
        }
        highest = std::max(highest, bottom[g][species]);
    }
    const AxisRange yRange = valueRange(0.0, highest);
    drawFrame(generationRange(sizes.generations), yRange, "generation", "genomes",
              "Species sizes (stacked), labelled with species ids");

    // A single generation is drawn as a bar, a longer run as areas.
    const std::vector<double> x = generationsOf(sizes);
    std::vector<double> columns = x;
    std::vector<std::size_t> row(generations);
    for (std::size_t g = 0; g < generations; ++g) {
        row[g] = g;
    }
    // One generation has no width to fill, so its row is used twice, at two x positions:
    // generation 5 becomes a bar from 4.7 to 5.3.
    if (generations == 1) {
        columns = {x[0] - 0.3, x[0] + 0.3};
        row = {0, 0};
    }

    for (std::size_t s = 0; s < species; ++s) {
        std::vector<double> xs = columns;
        std::vector<double> ys;
        for (std::size_t r : row) {
            ys.push_back(bottom[r][s + 1]);
        }
        // The outline runs along the top edge left to right, then back along the bottom edge, so
        // it does not cross itself. In that single bar, a species of 20 on top of one of 10 gives
        // (4.7, 30), (5.3, 30), (5.3, 10), (4.7, 10).
        for (std::size_t i = row.size(); i-- > 0;) {
            xs.push_back(columns[i]);
            ys.push_back(bottom[row[i]][s]);
        }
        plcol0(speciesSlot(s));
        plfill(static_cast<PLINT>(xs.size()), xs.data(), ys.data());
    }

    // The id where each species is thickest, if it is thick enough to hold it.
    plschr(0.0, 0.85);
    plcol0(kInk);
    // A band must take up 3.5 % of the axis to get its id: 7 genomes on an axis from 0 to 200.
    const double readable = 0.035 * (yRange.high - yRange.low);
    for (std::size_t s = 0; s < species; ++s) {
        std::size_t thickest = 0;
        for (std::size_t g = 1; g < generations; ++g) {
            // Strictly greater, so the earliest of equally thick generations holds the id.
            if (sizes.values[g][s].value_or(0.0) > sizes.values[thickest][s].value_or(0.0)) {
                thickest = g;
            }
        }
        if (sizes.values[thickest][s].value_or(0.0) >= readable) {
            const double middle = (bottom[thickest][s] + bottom[thickest][s + 1]) / 2.0;
            // Kept inside the frame at the first and the last generation.
            double justification = 0.5;
            // 0.5 centres the text on the point. Below 0 it starts to the right of the point, and
            // above 1 it ends to the left, both with a gap in proportion to the text's length.
            if (generations > 1 && thickest == 0) {
                justification = -0.3;
            } else if (generations > 1 && thickest + 1 == generations) {
                justification = 1.3;
            }
            plptex(x[thickest], middle, 1.0, 0.0, justification,
                   std::to_string(sizes.speciesIds[s]).c_str());
        }
    }
    stream.finish();
}

void drawSpeciesFitnessPlot(const SpeciesHistory& fitness, PendingFile& file,
                            PictureFormat format) {
    const std::size_t generations = fitness.generations.size();
    const std::size_t species = fitness.speciesIds.size();
    PlotStream stream(file, format, speciesSlot(species));
    setSpeciesColours(stream, fitness);

    // Starting both at zero keeps zero within the range: values from 3 to 8 give 0 to 8.
    double lowest = 0.0;
    double highest = 0.0;
    for (const auto& values : fitness.values) {
        for (const auto& value : values) {
            if (value) {
                lowest = std::min(lowest, *value);
                highest = std::max(highest, *value);
            }
        }
    }
    // Room after the last generation for the ids of the species still alive.
    AxisRange xRange = generationRange(fitness.generations);
    // Adds 4 % of the width: an axis from 0 to 100 then ends at 104.
    xRange.high += 0.04 * (xRange.high - xRange.low);
    drawFrame(xRange, valueRange(lowest, highest), "generation", "mean fitness of the species",
              "Fitness of each species, labelled with species ids");

    const std::vector<double> x = generationsOf(fitness);
    plschr(0.0, 0.85);
    for (std::size_t s = 0; s < species; ++s) {
        plcol0(speciesSlot(s));
        std::vector<double> xs;
        std::vector<double> ys;
        // One past the last index stands for a species with no value at all, which gets no id.
        std::size_t last = generations;
        // One polyline per stretch of generations the species lived through.
        const auto flush = [&] {
            // A stretch of one generation has no line to draw and shows only as the dot set in the
            // loop below.
            if (xs.size() > 1) {
                plwidth(2.0);
                plline(static_cast<PLINT>(xs.size()), xs.data(), ys.data());
                plwidth(1.0);
            }
            xs.clear();
            ys.clear();
        };
        for (std::size_t g = 0; g < generations; ++g) {
            const auto& value = fitness.values[g][s];
            if (!value) {
                // Ending the polyline here keeps it from bridging the generations without a value.
                flush();
                continue;
            }
            xs.push_back(x[g]);
            ys.push_back(*value);
            const double px = x[g];
            const double py = *value;
            plssym(0.0, 0.45);
            plstring(1, &px, &py, kDot);
            last = g;
        }
        // Draws the stretch that reaches the final generation, which no absent value has ended.
        flush();
        if (last < generations) {
            plcol0(kInk);
            // The id starts a little to the right of the species' last dot. `last` is set only
            // where a value exists, so there is one to read here.
            plptex(x[last], *fitness.values[last][s], 1.0, 0.0, -0.4,
                   std::to_string(fitness.speciesIds[s]).c_str());
        }
    }
    stream.finish();
}

}  // namespace lab
