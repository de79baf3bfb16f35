/*
 * Draws a run's history as two plots that share one layout and one scale of generations. Each plot
 * first finds the largest value it must show, then has drawAxes clear the area, paint the axes and
 * return the Frame for the data. From there xOf and yOf turn rows and values into pixels, while
 * rowAt goes the other way, from a column to a row. The axes must come before the data, since
 * drawAxes paints over the whole area.
 */
#include "lab/watch/run_plots.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "draw/lines.h"
#include "draw/picture.h"
#include "draw/shapes.h"

namespace lab {

namespace {

const draw::Color BACKGROUND{24, 24, 30};
const draw::Color AXIS{110, 110, 120};
const draw::Color TEXT{220, 220, 220};
const draw::Color BEST{255, 165, 40};
const draw::Color MEAN{90, 170, 255};

// Room for the title above and the axis labels beside and below the plot.
constexpr int TOP = 22;
constexpr int LEFT = 56;
constexpr int RIGHT = 10;
constexpr int BOTTOM = 18;

// Where the data go inside the area.
struct Frame {
    // Data columns run from left to left + width - 1; heights run from top, the largest value,
    // down to top + height, which is zero.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Zero and values from 100 up have no decimals, others two: 250.4 gives "250", 1 gives "1.00".
std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, value >= 100 || value == 0 ? "%.0f" : "%.2f", value);
    return text;
}

void label(draw::Surface& area, const draw::Font& font, const std::string& text, int x, int y,
           draw::Color color = TEXT) {
    draw::blit(area, draw::renderText(font, text, color), x, y);
}

// Paints the background, the title, the axes and their end labels; returns
// where the data go.
Frame drawAxes(draw::Surface& area, const draw::Font& font, const std::string& title,
               const std::vector<LiveGeneration>& rows, double top) {
    draw::fill(area, BACKGROUND);
    // An area smaller than its margins still gets a frame of one pixel, so width and height are
    // never zero or negative.
    const Frame frame{LEFT, TOP, std::max(1, area.width() - LEFT - RIGHT),
                      std::max(1, area.height() - TOP - BOTTOM)};
    label(area, font, title, LEFT, 2);
    // The upright axis stands one column left of the data, and its extra pixel of height meets the
    // level axis, which lies where yOf puts zero.
    draw::filledRect(area, frame.left - 1, frame.top, 1, frame.height + 1, AXIS);
    draw::filledRect(area, frame.left - 1, frame.top + frame.height, frame.width + 1, 1, AXIS);
    // The label is drawn to a picture first because its size is needed: it ends 4 pixels left of
    // the frame and is centred on the height it names.
    const draw::Picture high = draw::renderText(font, numberText(top), TEXT);
    draw::blit(area, high, frame.left - 4 - high.width(), frame.top - high.height() / 2);
    const draw::Picture zero = draw::renderText(font, "0", TEXT);
    draw::blit(area, zero, frame.left - 4 - zero.width(),
               frame.top + frame.height - zero.height() / 2);
    if (!rows.empty()) {
        const int bottom = frame.top + frame.height + 1;
        label(area, font, std::to_string(rows.front().generation), frame.left, bottom);
        const draw::Picture last =
            draw::renderText(font, "generation " + std::to_string(rows.back().generation), TEXT);
        draw::blit(area, last, frame.left + frame.width - last.width(), bottom);
    }
    return frame;
}

// The row under column `x` of the frame.
std::size_t rowAt(int x, const Frame& frame, std::size_t rows) {
    // There must be at least one row, as rows - 1 would wrap around at zero; both plots return
    // early when there are none. A frame one column wide shows the latest row.
    if (rows <= 1 || frame.width <= 1) {
        return rows - 1;
    }
    // Adding 0.5 before the cut picks the nearest row. With 11 rows over 101 columns, column 14
    // gives 1.9 and so row 1, column 15 gives 2.0 and so row 2. The first and last columns land on
    // the first and last rows.
    return static_cast<std::size_t>(
        static_cast<double>(x) * static_cast<double>(rows - 1) / (frame.width - 1) + 0.5);
}

int xOf(std::size_t row, const Frame& frame, std::size_t rows) {
    if (rows <= 1) {
        return frame.left;
    }
    return frame.left + static_cast<int>(static_cast<double>(row) * (frame.width - 1) /
                                         static_cast<double>(rows - 1));
}

// Pixels count downwards, so larger values give smaller results: 50 of 200 in a frame 100 high
// lies 75 below its top. Values outside 0 to top are held at the edge, so a negative fitness sits
// on the zero line.
int yOf(double value, double top, const Frame& frame) {
    const double share = top > 0 ? std::clamp(value / top, 0.0, 1.0) : 0.0;
    return frame.top + frame.height - static_cast<int>(share * frame.height);
}

// One colour per species id, repeating after a dozen.
draw::Color speciesColor(int id) {
    static const draw::Color palette[] = {{230, 97, 1},   {94, 60, 153},   {27, 158, 119},
                                          {217, 95, 2},   {117, 112, 179}, {231, 41, 138},
                                          {102, 166, 30}, {230, 171, 2},   {166, 118, 29},
                                          {31, 120, 180}, {178, 223, 138}, {251, 154, 153}};
    constexpr int count = sizeof palette / sizeof palette[0];
    // The second remainder brings a negative id into range: -1 gives 11, not an index before the
    // palette.
    return palette[((id % count) + count) % count];
}

}  // namespace

void drawFitnessPlot(draw::Surface& area, const std::vector<LiveGeneration>& rows,
                     const draw::Font& font) {
    // Starting at 1 keeps the scale above zero even with no rows or no positive fitness.
    double top = 1.0;
    for (const LiveGeneration& row : rows) {
        top = std::max({top, row.best, row.mean});
    }
    const Frame frame = drawAxes(area, font, "Fitness per generation:", rows, top);
    const draw::Picture best = draw::renderText(font, "best", BEST);
    const draw::Picture mean = draw::renderText(font, "mean", MEAN);
    // The title is rendered again only for its width, so this text must match the one given to
    // drawAxes or the legend shifts.
    const int titleEnd = LEFT + draw::renderText(font, "Fitness per generation:", TEXT).width();
    draw::blit(area, best, titleEnd + 8, 2);
    draw::blit(area, mean, titleEnd + 16 + best.width(), 2);
    if (rows.empty()) {
        return;
    }
    // With more generations than columns, a line joins the column's rows.
    const std::size_t n = rows.size();
    // The mean goes first, so the best line stays on top where they cross.
    for (const auto& [pick, color] :
         {std::pair<double LiveGeneration::*, draw::Color>{&LiveGeneration::mean, MEAN},
          {&LiveGeneration::best, BEST}}) {
        int lastX = xOf(0, frame, n);
        int lastY = yOf(rows[0].*pick, top, frame);
        // With no more rows than columns every row is a point; otherwise there is one point per
        // column, and the last still reaches the latest row.
        const std::size_t steps = std::min<std::size_t>(n, static_cast<std::size_t>(frame.width));
        for (std::size_t step = 1; step < steps; ++step) {
            const std::size_t i = steps == n ? step : rowAt(static_cast<int>(step), frame, n);
            const int x = xOf(i, frame, n);
            const int y = yOf(rows[i].*pick, top, frame);
            draw::line(area, lastX, lastY, x, y, 2, color);
            lastX = x;
            lastY = y;
        }
        // A single point has no line to draw, so it is marked by a square of 3 by 3 pixels.
        if (steps == 1) {
            draw::filledRect(area, lastX - 1, lastY - 1, 3, 3, color);
        }
    }
}

void drawSpeciesPlot(draw::Surface& area, const std::vector<LiveGeneration>& rows,
                     const draw::Font& font) {
    // The scale follows the largest total population of any row, so the tallest stack just fills
    // the frame.
    double top = 1.0;
    for (const LiveGeneration& row : rows) {
        int total = 0;
        for (const auto& species : row.species) {
            total += species.second;
        }
        top = std::max(top, static_cast<double>(total));
    }
    std::size_t latest = 0;
    if (!rows.empty()) {
        latest = rows.back().species.size();
    }
    const Frame frame = drawAxes(
        area, font, "Species sizes per generation: " + std::to_string(latest) + " species now",
        rows, top);
    if (rows.empty()) {
        return;
    }
    const std::size_t n = rows.size();
    // Each column shows the generation nearest to it, on the fitness plot's
    // scale of generations.
    for (int x = 0; x < frame.width; ++x) {
        const LiveGeneration& row = rows[rowAt(x, frame, n)];
        int stacked = 0;
        for (const auto& [id, size] : row.species) {
            // Both edges come from running totals, so neighbouring bands share an edge and
            // rounding leaves no gap. With sizes 50 and 100, a top of 150 and a height of 100, the
            // edges lie 0, 33 and 100 above the zero line.
            const int from = yOf(stacked + size, top, frame);
            const int to = yOf(stacked, top, frame);
            draw::filledRect(area, frame.left + x, from, 1, to - from, speciesColor(id));
            stacked += size;
        }
    }
}

}  // namespace lab
