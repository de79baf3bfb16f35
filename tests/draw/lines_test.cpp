/*
 * Draws lines on a small surface and compares the exact set of painted pixels with a list written
 * by hand, or with the same line drawn from its other end. Pixels beyond the surface are never
 * collected, so clipped lines are checked by the same comparison.
 */
#include "draw/lines.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "draw/shapes.h"

namespace {

constexpr draw::Color PAINT{10, 200, 30};
constexpr draw::Color GROUND{1, 2, 3};

using Pixels = std::set<std::pair<int, int>>;

// A set ignores the order of painting, so only which pixels have the paint colour counts.
Pixels painted(int x0, int y0, int x1, int y1, int width) {
    draw::Surface surface(12, 10);
    draw::fill(surface, GROUND);
    draw::line(surface, x0, y0, x1, y1, width, PAINT);
    Pixels pixels;
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            if (surface.pixel(x, y) == PAINT) {
                pixels.insert({x, y});
            }
        }
    }
    return pixels;
}

TEST(Line, PaintsTheSpansOfItsWidthAlongItsMainDirection) {
    struct Case {
        const char* name;
        int x0, y0, x1, y1, width;
        Pixels expected;
    };
    // The width runs across the main direction. Three wide at y = 4 covers rows 3 to 5; an even
    // width cannot be centred, and two wide at x = 3 covers columns 3 and 4, the extra pixel on
    // the higher side.
    const std::vector<Case> cases = {
        {"flat, 3 wide",
         2,
         4,
         5,
         4,
         3,
         {{2, 3},
          {3, 3},
          {4, 3},
          {5, 3},
          {2, 4},
          {3, 4},
          {4, 4},
          {5, 4},
          {2, 5},
          {3, 5},
          {4, 5},
          {5, 5}}},
        {"diagonal", 1, 1, 4, 4, 1, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"steep, 2 wide", 3, 1, 3, 3, 2, {{3, 1}, {4, 1}, {3, 2}, {4, 2}, {3, 3}, {4, 3}}},
        {"a single point", 6, 6, 6, 6, 1, {{6, 6}}},
        {"zero width", 1, 1, 8, 1, 0, {}},
        {"partly outside", -3, 0, 2, 0, 1, {{0, 0}, {1, 0}, {2, 0}}},
        {"wholly outside", 20, 20, 30, 25, 4, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(painted(c.x0, c.y0, c.x1, c.y1, c.width), c.expected) << c.name;
    }
}

// Rounding along a slope can depend on the direction of travel, so sloping lines are included,
// each wide enough to show a shifted span.
TEST(Line, IsTheSameDrawnFromEitherEnd) {
    for (const auto& [x0, y0, x1, y1] : std::vector<std::tuple<int, int, int, int>>{
             {0, 0, 11, 3}, {2, 9, 5, 0}, {10, 1, 1, 8}, {0, 5, 11, 5}}) {
        EXPECT_EQ(painted(x0, y0, x1, y1, 3), painted(x1, y1, x0, y0, 3))
            << x0 << "," << y0 << " - " << x1 << "," << y1;
    }
}

}  // namespace
