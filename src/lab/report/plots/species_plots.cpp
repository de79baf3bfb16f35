#include "lab/report/plots/species_plots.h"

#include <plplot.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lab/report/plots/label_placement.h"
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

// The character size of the ids, relative to PLplot's default.
constexpr double kIdScale = 0.85;

// The frame of the current viewport, in world units.
LabelBox plotFrame() {
    PLFLT left = 0.0;
    PLFLT right = 0.0;
    PLFLT bottom = 0.0;
    PLFLT top = 0.0;
    plgvpw(&left, &right, &bottom, &top);
    return {left, right, bottom, top};
}

// An id's label request with the box its text needs at kIdScale, from
// PLplot's character height in millimetres turned into the viewport's world
// units, so that the placement works in the same units as the data it
// labels. PLplot offers no text width, so a digit is reckoned at 0.9 of the
// character height, wider than the sans-serif digits the cairo devices draw.
LabelRequest idLabel(int id, std::vector<PlotPoint> anchors, bool onAnchor) {
    PLFLT pageLeft = 0.0;
    PLFLT pageRight = 0.0;
    PLFLT pageBottom = 0.0;
    PLFLT pageTop = 0.0;
    plgspa(&pageLeft, &pageRight, &pageBottom, &pageTop);
    PLFLT viewLeft = 0.0;
    PLFLT viewRight = 0.0;
    PLFLT viewBottom = 0.0;
    PLFLT viewTop = 0.0;
    plgvpd(&viewLeft, &viewRight, &viewBottom, &viewTop);
    const LabelBox frame = plotFrame();
    const double worldPerMmX =
        (frame.right - frame.left) / ((viewRight - viewLeft) * (pageRight - pageLeft));
    const double worldPerMmY =
        (frame.top - frame.bottom) / ((viewTop - viewBottom) * (pageTop - pageBottom));
    plschr(0.0, kIdScale);
    PLFLT defaultHeight = 0.0;
    PLFLT height = 0.0;
    plgchr(&defaultHeight, &height);
    const double textWidth = 0.9 * height * static_cast<double>(std::to_string(id).size());
    LabelRequest request;
    request.anchors = std::move(anchors);
    // Padding of a third of the height around the digits, so that boxes
    // that touch still leave their numbers apart.
    request.width = (textWidth + 0.7 * height) * worldPerMmX;
    request.height = 1.7 * height * worldPerMmY;
    request.onAnchor = onAnchor;
    return request;
}

// The ids go on last, over the data, each on a box of the background that
// lets the lines under it show faintly, so that no line or dot crosses a digit.
void drawIdLabels(const std::vector<int>& ids, const std::vector<LabelRequest>& requests,
                  int backdropSlot) {
    const std::vector<std::optional<LabelBox>> boxes = placeLabels(requests, plotFrame());
    plschr(0.0, kIdScale);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!boxes[i]) {
            continue;
        }
        const LabelBox& box = *boxes[i];
        PLFLT xs[] = {box.left, box.right, box.right, box.left};
        PLFLT ys[] = {box.bottom, box.bottom, box.top, box.top};
        plcol0(backdropSlot);
        plfill(4, xs, ys);
        plcol0(kInk);
        plptex(box.centreX(), box.centreY(), 1.0, 0.0, 0.5, std::to_string(ids[i]).c_str());
    }
}

}  // namespace

void drawSpeciesSizesPlot(const SpeciesHistory& sizes, files::ResultFile& file,
                          PictureFormat format) {
    const std::size_t generations = sizes.generations.size();
    const std::size_t species = sizes.speciesIds.size();
    const int backdrop = speciesSlot(species);
    PlotStream stream(file, format, backdrop + 1);
    setSpeciesColours(stream, sizes);
    stream.setColour(backdrop, {255, 255, 255}, 0.8);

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

    // Each species' id inside its band, where the band is thickest if that
    // leaves the id clear of the others, else at the next thickest spot
    // thick enough to hold it; the thickest species are placed first.
    const double readable = 0.035 * (yRange.high - yRange.low);
    std::vector<double> thickness(species, 0.0);
    std::vector<std::vector<PlotPoint>> spots(species);
    for (std::size_t s = 0; s < species; ++s) {
        std::vector<std::size_t> thick;
        for (std::size_t g = 0; g < generations; ++g) {
            if (sizes.values[g][s].value_or(0.0) >= readable) {
                thick.push_back(g);
            }
        }
        std::stable_sort(thick.begin(), thick.end(), [&](std::size_t a, std::size_t b) {
            return sizes.values[a][s].value_or(0.0) > sizes.values[b][s].value_or(0.0);
        });
        for (std::size_t g : thick) {
            spots[s].push_back({x[g], (bottom[g][s] + bottom[g][s + 1]) / 2.0});
        }
        if (!thick.empty()) {
            thickness[s] = sizes.values[thick.front()][s].value_or(0.0);
        }
    }
    std::vector<std::size_t> labelOrder(species);
    for (std::size_t s = 0; s < species; ++s) {
        labelOrder[s] = s;
    }
    std::stable_sort(labelOrder.begin(), labelOrder.end(),
                     [&](std::size_t a, std::size_t b) { return thickness[a] > thickness[b]; });
    std::vector<int> ids;
    std::vector<LabelRequest> requests;
    for (std::size_t s : labelOrder) {
        if (!spots[s].empty()) {
            ids.push_back(sizes.speciesIds[s]);
            requests.push_back(idLabel(sizes.speciesIds[s], std::move(spots[s]), true));
        }
    }
    drawIdLabels(ids, requests, backdrop);
    stream.finish();
}

namespace {

// Each species' best mean fitness over the run and where it was reached
// (`generations` for a species never measured), and the range of all values.
struct FitnessPeaks {
    double lowest = 0.0;
    double highest = 0.0;
    std::vector<double> peak;
    std::vector<std::size_t> peakAt;
};

FitnessPeaks peaksOf(const SpeciesHistory& fitness) {
    const std::size_t generations = fitness.generations.size();
    const std::size_t species = fitness.speciesIds.size();
    FitnessPeaks peaks;
    peaks.peak.assign(species, -std::numeric_limits<double>::infinity());
    peaks.peakAt.assign(species, generations);
    for (std::size_t g = 0; g < generations; ++g) {
        for (std::size_t s = 0; s < species; ++s) {
            const auto& value = fitness.values[g][s];
            if (value) {
                peaks.lowest = std::min(peaks.lowest, *value);
                peaks.highest = std::max(peaks.highest, *value);
                if (*value > peaks.peak[s]) {
                    peaks.peak[s] = *value;
                    peaks.peakAt[s] = g;
                }
            }
        }
    }
    return peaks;
}

// The species, the one of the highest peak first; equals keep their order.
std::vector<std::size_t> fittestFirst(const std::vector<double>& peak) {
    std::vector<std::size_t> order(peak.size());
    for (std::size_t s = 0; s < peak.size(); ++s) {
        order[s] = s;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return peak[a] > peak[b]; });
    return order;
}

// One polyline per stretch of generations species `s` lived through, with
// a dot per generation. A dot is text to PLplot, costly by the thousand, so
// faint species get one only where a stretch is a single generation and
// would not show at all otherwise.
void drawSpeciesLine(const SpeciesHistory& fitness, const std::vector<double>& x, std::size_t s,
                     bool strong) {
    plcol0(speciesSlot(s));
    std::vector<double> xs;
    std::vector<double> ys;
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
    for (std::size_t g = 0; g < fitness.generations.size(); ++g) {
        const auto& value = fitness.values[g][s];
        if (!value) {
            flush();
            continue;
        }
        xs.push_back(x[g]);
        ys.push_back(*value);
    }
    flush();
}

// The ids of the `highlighted` fittest, the fittest first, beside the
// species' best point, which is what singles it out; when that spot is
// taken, beside its next best points.
void labelFittest(const SpeciesHistory& fitness, const std::vector<double>& x,
                  const std::vector<std::size_t>& order, const FitnessPeaks& peaks,
                  std::size_t highlighted, int backdrop) {
    const std::size_t generations = fitness.generations.size();
    std::vector<int> ids;
    std::vector<LabelRequest> requests;
    for (std::size_t i = 0; i < highlighted; ++i) {
        const std::size_t s = order[i];
        if (peaks.peakAt[s] >= generations) {
            continue;
        }
        std::vector<std::size_t> lived;
        for (std::size_t g = 0; g < generations; ++g) {
            if (fitness.values[g][s]) {
                lived.push_back(g);
            }
        }
        std::stable_sort(lived.begin(), lived.end(), [&](std::size_t a, std::size_t b) {
            return *fitness.values[a][s] > *fitness.values[b][s];
        });
        // A few are enough to find room; the frame is searched after them.
        constexpr std::size_t kMostAnchors = 16;
        std::vector<PlotPoint> anchors;
        for (std::size_t k = 0; k < lived.size() && k < kMostAnchors; ++k) {
            anchors.push_back({x[lived[k]], *fitness.values[lived[k]][s]});
        }
        ids.push_back(fitness.speciesIds[s]);
        requests.push_back(idLabel(fitness.speciesIds[s], std::move(anchors), false));
    }
    drawIdLabels(ids, requests, backdrop);
}

}  // namespace

void drawSpeciesFitnessPlot(const SpeciesHistory& fitness, files::ResultFile& file,
                            PictureFormat format) {
    const std::size_t species = fitness.speciesIds.size();
    const int backdrop = speciesSlot(species);
    PlotStream stream(file, format, backdrop + 1);
    stream.setColour(backdrop, {255, 255, 255}, 0.8);

    const FitnessPeaks peaks = peaksOf(fitness);
    // A run makes hundreds of species; lines and ids for all of them would
    // hide each other. The fittest few stand out in full colour with their
    // ids, the others stay behind them, faint.
    const std::vector<std::size_t> order = fittestFirst(peaks.peak);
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
    const AxisRange yRange = valueRange(peaks.lowest, peaks.highest);
    drawFrame(xRange, yRange, "generation", "mean fitness of the species", title);

    const std::vector<double> x = generationsOf(fitness);
    // The faint ones first, so that the highlighted ones are drawn over them.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        drawSpeciesLine(fitness, x, *it, isHighlighted[*it]);
    }
    labelFittest(fitness, x, order, peaks, highlighted, backdrop);
    plschr(0.0, 1.1);
    stream.finish();
}

}  // namespace lab
