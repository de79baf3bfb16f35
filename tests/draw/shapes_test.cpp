#include "draw/shapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr draw::Color PAINT{10, 200, 30};
constexpr draw::Color GROUND{1, 2, 3};

draw::Surface groundSurface(int width, int height) {
    draw::Surface surface(width, height);
    draw::fill(surface, GROUND);
    return surface;
}

TEST(Fill, PaintsEveryPixelInAnyColour) {
    // Black, whose pixel value has four equal bytes, is filled as one block
    // of memory; other colours row by row.
    for (const draw::Color colour : {PAINT, draw::BLACK, draw::Color{255, 255, 255}}) {
        draw::Surface surface = groundSurface(7, 5);
        draw::fill(surface, colour);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                ASSERT_EQ(surface.pixel(x, y), colour) << x << "," << y;
            }
        }
    }
}

TEST(FilledRect, ABlackBandOfWholeRowsLeavesTheRowsAroundIt) {
    draw::Surface surface = groundSurface(20, 10);
    draw::filledRect(surface, -5, 3, 40, 4, draw::BLACK);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(surface.pixel(x, y), y >= 3 && y <= 6 ? draw::BLACK : GROUND)
                << x << "," << y;
        }
    }
}

struct RectCase {
    int left, top, width, height;
    // The painted area after clipping to a 20 × 10 surface, as inclusive bounds;
    // firstX > lastX means nothing is painted.
    int firstX, lastX, firstY, lastY;
};

class FilledRectClipping : public ::testing::TestWithParam<RectCase> {};

TEST_P(FilledRectClipping, PaintsExactlyTheVisiblePart) {
    const RectCase c = GetParam();
    draw::Surface surface = groundSurface(20, 10);
    draw::filledRect(surface, c.left, c.top, c.width, c.height, PAINT);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= c.firstX && x <= c.lastX && y >= c.firstY && y <= c.lastY;
            ASSERT_EQ(surface.pixel(x, y), inside ? PAINT : GROUND) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilledRectClipping,
    ::testing::Values(RectCase{3, 2, 4, 5, 3, 6, 2, 6},       // wholly inside
                      RectCase{-3, -2, 5, 4, 0, 1, 0, 1},     // over the top-left corner
                      RectCase{18, 8, 10, 10, 18, 19, 8, 9},  // over the bottom-right corner
                      RectCase{20, 0, 5, 10, 1, 0, 0, -1},    // just right of the surface
                      RectCase{-5, 0, 5, 10, 1, 0, 0, -1},    // just left of it
                      RectCase{4, 4, 0, 3, 1, 0, 0, -1},      // zero width
                      RectCase{4, 4, 3, -2, 1, 0, 0, -1},     // negative height
                      RectCase{-100, -100, 300, 300, 0, 19, 0, 9}));  // covering everything

// The disc of the documented rule, centred on pixel (cx, cy).
bool inDisc(int x, int y, int cx, int cy, int radius) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

void expectDisc(const draw::Surface& surface, int cx, int cy, int radius) {
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            ASSERT_EQ(surface.pixel(x, y), inDisc(x, y, cx, cy, radius) ? PAINT : GROUND)
                << "pixel " << x << "," << y << " for centre " << cx << "," << cy;
        }
    }
}

TEST(FilledCircle, RadiusTenDiscHasTheDocumentedRim) {
    draw::Surface surface = groundSurface(40, 40);
    draw::filledCircle(surface, 20, 20, 10, PAINT);
    expectDisc(surface, 20, 20, 10);

    // The rim spelt out: single pixels at the four extremes, and the widest
    // rows next to them are 9 wide (|dx| ≤ 4 since 4² + 9² ≤ 100 < 5² + 9²).
    EXPECT_EQ(surface.pixel(20, 10), PAINT);
    EXPECT_EQ(surface.pixel(19, 10), GROUND);
    EXPECT_EQ(surface.pixel(21, 10), GROUND);
    EXPECT_EQ(surface.pixel(30, 20), PAINT);
    EXPECT_EQ(surface.pixel(31, 20), GROUND);
    EXPECT_EQ(surface.pixel(16, 11), PAINT);
    EXPECT_EQ(surface.pixel(15, 11), GROUND);
    EXPECT_EQ(surface.pixel(24, 29), PAINT);
    EXPECT_EQ(surface.pixel(25, 29), GROUND);
    // (6, 8) lies exactly on the circle and belongs to the disc.
    EXPECT_EQ(surface.pixel(26, 28), PAINT);
}

struct CentreCase {
    double centreY;
    int row;
};

class FilledCircleCentre : public ::testing::TestWithParam<CentreCase> {};

TEST_P(FilledCircleCentre, FractionalCentreRoundsToNearestRowHalvesUp) {
    draw::Surface surface = groundSurface(30, 40);
    draw::filledCircle(surface, 15, GetParam().centreY, 10, PAINT);
    expectDisc(surface, 15, GetParam().row, 10);
}

INSTANTIATE_TEST_SUITE_P(Cases, FilledCircleCentre,
                         ::testing::Values(CentreCase{20.0, 20}, CentreCase{20.4, 20},
                                           CentreCase{20.5, 21}, CentreCase{20.9, 21},
                                           CentreCase{19.6, 20}));

TEST(FilledCircle, IsClippedAtEveryEdge) {
    // Centres off each edge and corner; the visible part must still be exact.
    for (const auto& centre : {std::pair{0, 0}, std::pair{29, 5}, std::pair{-5, 10},
                               std::pair{15, 24}, std::pair{34, 30}, std::pair{-11, 3}}) {
        draw::Surface surface = groundSurface(30, 25);
        draw::filledCircle(surface, centre.first, centre.second, 10, PAINT);
        expectDisc(surface, centre.first, centre.second, 10);
    }
}

}  // namespace
