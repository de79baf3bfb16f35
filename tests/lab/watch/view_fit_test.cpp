#include "lab/watch/view_fit.h"

#include <gtest/gtest.h>

namespace lab {

namespace {

constexpr int VIEW_WIDTH = 1320;
constexpr int VIEW_HEIGHT = 690;
constexpr double LEAST = 0.75;

// The window shows the whole view, shrunk to fit it and centred, down to
// the least readable scale; below it, a part of the view at that scale, the
// part the viewer has moved to, and says it is cut.
TEST(ViewFit, FillsTheWindowOrShowsAPartAtTheLeastScale) {
    struct Case {
        int windowWidth, windowHeight, panRight, panDown;
        ViewFit expected;
    };
    const Case cases[] = {
        // At its own size, exactly.
        {1320, 690, 0, 0, {1.0, 0, 0, 1320, 690, false}},
        // Larger: centred at its own size, never blown up blurred.
        {2640, 1500, 0, 0, {1.0, 660, 405, 1320, 690, false}},
        // A 1366 × 768 screen less its panels: whole, at its own size.
        {1366, 720, 0, 0, {1.0, 23, 15, 1320, 690, false}},
        // Resized narrower: shrunk, whole.
        {1100, 690, 0, 0, {1100.0 / 1320, 0, 57, 1100, 575, false}},
        // Too small to read whole: a part at the least scale, from the top
        // left, then where the viewer moved it, no further than its edge.
        {800, 500, 0, 0, {LEAST, 0, 0, 990, 518, true}},
        {800, 500, 100, 10, {LEAST, -100, -10, 990, 518, true}},
        {800, 500, 5000, 5000, {LEAST, -190, -18, 990, 518, true}},
        // Wide enough, too low: cut only from below.
        {1320, 400, 0, 30, {LEAST, 165, -30, 990, 518, true}},
    };
    for (const Case& c : cases) {
        const ViewFit fit = fitView(VIEW_WIDTH, VIEW_HEIGHT, c.windowWidth, c.windowHeight, LEAST,
                                    c.panRight, c.panDown);
        const std::string at = std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight);
        EXPECT_NEAR(fit.scale, c.expected.scale, 1e-9) << at;
        EXPECT_EQ(fit.left, c.expected.left) << at;
        EXPECT_EQ(fit.top, c.expected.top) << at;
        EXPECT_EQ(fit.width, c.expected.width) << at;
        EXPECT_EQ(fit.height, c.expected.height) << at;
        EXPECT_EQ(fit.clipped, c.expected.clipped) << at;
        if (!fit.clipped) {
            EXPECT_GE(fit.left, 0) << at;
            EXPECT_LE(fit.left + fit.width, c.windowWidth) << at;
            EXPECT_LE(fit.top + fit.height, c.windowHeight) << at;
        }
    }
}

}  // namespace

}  // namespace lab
