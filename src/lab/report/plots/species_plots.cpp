#include "lab/report/plots/species_plots.h"

#include <plplot.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "lab/report/plots/plot_axes.h"
#include "lab/report/plots/plot_stream.h"
#include "lab/report/plots/series_envelope.h"

namespace lab {
namespace {

// How many species the fitness plot singles out by colour and id.
constexpr std::size_t kHighlightedSpecies = 8;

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

void drawSpeciesSizesPlot(const SpeciesHistory& sizes, files::ResultFile& file,
                          PictureFormat format) {
    const std::size_t generations = sizes.generations.size();
    const std::size_t species = sizes.speciesIds.size();
    PlotStream stream(file, format, speciesSlot(species));
    setSpeciesColours(stream, sizes);

    // bottom[g][s]: where species s starts in generation g.
    std::vector<std::vector<double>> bottom(generations, std::vector<double>(species + 1, 0.0));
    double highest = 0.0;
    for (std::size_t g = 0; g < generations; ++g) {
        for (std::size_t s = 0; s < species; ++s) {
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
    if (generations == 1) {
        columns = {x[0] - 0.3, x[0] + 0.3};
        row = {0, 0};
    }

    for (std::size_t s = 0; s < species; ++s) {
        std::vector<double> top;
        std::vector<double> base;
        for (std::size_t r : row) {
            top.push_back(bottom[r][s + 1]);
            base.push_back(bottom[r][s]);
        }
        // Each edge keeps its own extremes per pixel column, so a long run
        // costs what the picture can show.
        const std::vector<std::size_t> topKept = envelopeIndices(columns, top, kEnvelopeColumns);
        const std::vector<std::size_t> baseKept = envelopeIndices(columns, base, kEnvelopeColumns);
        std::vector<double> xs = pick(columns, topKept);
        std::vector<double> ys = pick(top, topKept);
        for (std::size_t i = baseKept.size(); i-- > 0;) {
            xs.push_back(columns[baseKept[i]]);
            ys.push_back(base[baseKept[i]]);
        }
        plcol0(speciesSlot(s));
        plfill(static_cast<PLINT>(xs.size()), xs.data(), ys.data());
    }

    // The id where each species is thickest, if it is thick enough to hold it.
    plschr(0.0, 0.85);
    plcol0(kInk);
    const double readable = 0.035 * (yRange.high - yRange.low);
    for (std::size_t s = 0; s < species; ++s) {
        std::size_t thickest = 0;
        for (std::size_t g = 1; g < generations; ++g) {
            if (sizes.values[g][s].value_or(0.0) > sizes.values[thickest][s].value_or(0.0)) {
                thickest = g;
            }
        }
        if (sizes.values[thickest][s].value_or(0.0) >= readable) {
            const double middle = (bottom[thickest][s] + bottom[thickest][s + 1]) / 2.0;
            // Kept inside the frame at the first and the last generation.
            double justification = 0.5;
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

void drawSpeciesFitnessPlot(const SpeciesHistory& fitness, files::ResultFile& file,
                            PictureFormat format) {
    const std::size_t generations = fitness.generations.size();
    const std::size_t species = fitness.speciesIds.size();
    PlotStream stream(file, format, speciesSlot(species));

    double lowest = 0.0;
    double highest = 0.0;
    // Each species' best mean fitness over the run.
    std::vector<double> peak(species, -std::numeric_limits<double>::infinity());
    std::vector<std::size_t> peakAt(species, generations);
    for (std::size_t g = 0; g < generations; ++g) {
        for (std::size_t s = 0; s < species; ++s) {
            const auto& value = fitness.values[g][s];
            if (value) {
                lowest = std::min(lowest, *value);
                highest = std::max(highest, *value);
                if (*value > peak[s]) {
                    peak[s] = *value;
                    peakAt[s] = g;
                }
            }
        }
    }
    // A run makes hundreds of species; lines and ids for all of them would
    // hide each other. The fittest few stand out in full colour with their
    // ids, the others stay behind them, faint.
    std::vector<std::size_t> order(species);
    for (std::size_t s = 0; s < species; ++s) {
        order[s] = s;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return peak[a] > peak[b]; });
    const std::size_t highlighted = std::min(species, kHighlightedSpecies);
    std::vector<bool> isHighlighted(species, false);
    for (std::size_t i = 0; i < highlighted; ++i) {
        isHighlighted[order[i]] = true;
    }
    for (std::size_t s = 0; s < species; ++s) {
        stream.setColour(speciesSlot(s), speciesColour(fitness.speciesIds[s]),
                         isHighlighted[s] ? 1.0 : 0.3);
    }

    const std::string title =
        highlighted == species
            ? std::string("Fitness of each species, labelled with species ids")
            : "Fitness of each species; the " + std::to_string(highlighted) + " fittest of " +
                  std::to_string(species) + " labelled with their ids";
    const AxisRange xRange = generationRange(fitness.generations);
    const AxisRange yRange = valueRange(lowest, highest);
    drawFrame(xRange, yRange, "generation", "mean fitness of the species", title);

    const std::vector<double> x = generationsOf(fitness);
    std::vector<std::pair<double, double>> placedLabels;
    // The faint ones first, so that the highlighted ones are drawn over them.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const std::size_t s = *it;
        const bool strong = isHighlighted[s];
        plcol0(speciesSlot(s));
        std::vector<double> xs;
        std::vector<double> ys;
        // One polyline per stretch of generations the species lived through,
        // with a dot per generation. A dot is text to PLplot, costly by the
        // thousand, so faint species get one only where a stretch is a single
        // generation and would not show at all otherwise.
        const auto flush = [&] {
            const std::vector<std::size_t> kept = envelopeIndices(xs, ys, kEnvelopeColumns);
            if (kept.size() < xs.size()) {
                xs = pick(xs, kept);
                ys = pick(ys, kept);
            }
            if (xs.size() > 1) {
                plwidth(strong ? 2.0 : 1.0);
                plline(static_cast<PLINT>(xs.size()), xs.data(), ys.data());
                plwidth(1.0);
            }
            if (strong || xs.size() == 1) {
                // plstring draws its glyph at the character height.
                plschr(0.0, strong ? 0.6 : 0.35);
                plstring(static_cast<PLINT>(xs.size()), xs.data(), ys.data(), kDot);
            }
            xs.clear();
            ys.clear();
        };
        for (std::size_t g = 0; g < generations; ++g) {
            const auto& value = fitness.values[g][s];
            if (!value) {
                flush();
                continue;
            }
            xs.push_back(x[g]);
            ys.push_back(*value);
        }
        flush();
        if (strong && peakAt[s] < generations) {
            // Above the species' best point, which is what singles it out and
            // keeps the ids apart better than the ends of the lines do.
            const std::size_t g = peakAt[s];
            double justification = 0.5;
            if (generations > 1 && g == 0) {
                justification = 0.0;
            } else if (generations > 1 && g + 1 == generations) {
                justification = 1.0;
            }
            // Ids of peaks that nearly coincide are stacked rather than overprinted.
            const double lineHeight = 0.05 * (yRange.high - yRange.low);
            const double nearX = 0.04 * (xRange.high - xRange.low);
            double y = peak[s] + 0.4 * lineHeight;
            for (bool moved = true; moved;) {
                moved = false;
                for (const auto& [placedX, placedY] : placedLabels) {
                    // Only ever upwards, so that the search ends.
                    const double above = placedY + lineHeight;
                    if (std::fabs(placedX - x[g]) < nearX && placedY - y < lineHeight &&
                        above > y) {
                        y = above;
                        moved = true;
                    }
                }
            }
            placedLabels.emplace_back(x[g], y);
            plschr(0.0, 0.85);
            plcol0(kInk);
            plptex(x[g], y, 1.0, 0.0, justification, std::to_string(fitness.speciesIds[s]).c_str());
        }
    }
    plschr(0.0, 1.1);
    stream.finish();
}

}  // namespace lab
