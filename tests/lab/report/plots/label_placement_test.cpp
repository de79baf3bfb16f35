/*
 * Checks placeLabels, which gives each label request a box inside the plot's frame or nothing when
 * there is no room. A table of cases runs through five parameterized tests, each checking one
 * rule: no overlap, inside the frame, size kept, number placed, and band ids on their own band.
 * Three single tests then pin down where a label goes around its point and what gets left out. The
 * result holds one optional box per request in the same order, so box i is always compared with
 * request i.
 */
#include "lab/report/plots/label_placement.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lab {

namespace {

using lab::LabelBox;
using lab::LabelRequest;
using lab::PlotPoint;

// A frame in a fitness plot's units: 150 generations, fitness up to 1,300.
const LabelBox kFrame{0.0, 150.0, 0.0, 1300.0};
// Roughly what a two-digit id measures in that frame at the report's size.
constexpr double kWidth = 4.0;
// The axes have different units: widths are in generations and heights in fitness.
constexpr double kHeight = 45.0;

// A label for a single point, with onAnchor left at its default.
LabelRequest besideOne(PlotPoint anchor, double width = kWidth) {
    LabelRequest request;
    request.anchors = {anchor};
    request.width = width;
    request.height = kHeight;
    return request;
}

// A label that must cover one of its anchors. Several anchors are alternative spots for the same
// id.
LabelRequest onBand(std::vector<PlotPoint> anchors) {
    LabelRequest request;
    request.anchors = std::move(anchors);
    request.width = kWidth;
    request.height = kHeight;
    request.onAnchor = true;
    return request;
}

struct PlacementCase {
    std::string name;
    std::vector<LabelRequest> requests;
    // How many of them must find a place.
    std::size_t placed = 0;
};

std::vector<LabelRequest> repeated(const LabelRequest& request, int times) {
    return std::vector<LabelRequest>(static_cast<std::size_t>(times), request);
}

// Each point lies 0.3 to the right of and 5 below the one before. Eight of them span 2.1 by 35,
// less than one label of 4 by 45, so labels standing straight above their points would collide.
std::vector<LabelRequest> fanAround(PlotPoint centre, int count) {
    std::vector<LabelRequest> requests;
    for (int i = 0; i < count; ++i) {
        requests.push_back(besideOne({centre.x + 0.3 * i, centre.y - 5.0 * i}));
    }
    return requests;
}

// The last number of each case is how many labels must be placed, exactly. In the case with second
// spots, the first anchors lie within 20 fitness units at x = 50, closer than a label's height of
// 45, so only one label can stay there.
const std::vector<PlacementCase> kCases = {
    // "45" and "33" at one peak used to be printed over each other.
    {"two ids at one point", {besideOne({70.0, 900.0}), besideOne({70.0, 900.0})}, 2},
    {"eight peaks nearly coinciding", fanAround({75.0, 1000.0}, 8), 8},
    {"ids at the four corners",
     {besideOne({0.0, 0.0}), besideOne({150.0, 0.0}), besideOne({0.0, 1300.0}),
      besideOne({150.0, 1300.0})},
     4},
    {"the first and the last generation at the top",
     {besideOne({0.0, 1290.0}), besideOne({0.5, 1290.0}), besideOne({149.5, 1290.0}),
      besideOne({150.0, 1290.0})},
     4},
    {"a three-digit id wider than two", {besideOne({1.0, 650.0}, 6.0), besideOne({1.5, 650.0})}, 2},
    {"forty ids at one point fill the frame around it", repeated(besideOne({148.0, 1250.0}), 40),
     40},
    {"bands with room at their second spot",
     {onBand({{50.0, 300.0}, {80.0, 300.0}}), onBand({{50.0, 310.0}, {90.0, 310.0}}),
      onBand({{50.0, 320.0}, {100.0, 600.0}})},
     3},
    // The third band has nowhere to go that is not taken: it stays unlabelled.
    {"bands with no free spot left unlabelled",
     {onBand({{20.0, 500.0}}), onBand({{21.0, 510.0}}), onBand({{20.5, 505.0}})},
     1},
    {"a band at the frame's edge", {onBand({{0.0, 5.0}}), onBand({{150.0, 1299.0}})}, 2},
};

class LabelPlacementTable : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(LabelPlacementTable, NoTwoLabelsOverlap) {
    const auto boxes = lab::placeLabels(GetParam().requests, kFrame);
    // The tests index requests and boxes alike, so a label without a place must still have its
    // empty entry.
    ASSERT_EQ(boxes.size(), GetParam().requests.size());
    for (std::size_t a = 0; a < boxes.size(); ++a) {
        for (std::size_t b = a + 1; b < boxes.size(); ++b) {
            // A label that was left out takes no room.
            if (!boxes[a] || !boxes[b]) {
                continue;
            }
            // Two boxes are apart when one ends before the other begins on either axis. Touching
            // edges count as apart: 68..72 and 72..76 do not overlap.
            const bool apart =
                boxes[a]->right <= boxes[b]->left || boxes[b]->right <= boxes[a]->left ||
                boxes[a]->top <= boxes[b]->bottom || boxes[b]->top <= boxes[a]->bottom;
            EXPECT_TRUE(apart) << "labels " << a << " and " << b;
        }
    }
}

TEST_P(LabelPlacementTable, EveryLabelStaysInsideTheFrame) {
    const auto boxes = lab::placeLabels(GetParam().requests, kFrame);
    // Leaves room for rounding when a box is pushed against the frame's edge.
    const double e = 1e-6;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!boxes[i]) {
            continue;
        }
        EXPECT_GE(boxes[i]->left, kFrame.left - e) << "label " << i;
        EXPECT_LE(boxes[i]->right, kFrame.right + e) << "label " << i;
        EXPECT_GE(boxes[i]->bottom, kFrame.bottom - e) << "label " << i;
        EXPECT_LE(boxes[i]->top, kFrame.top + e) << "label " << i;
    }
}

TEST_P(LabelPlacementTable, KeepsEachLabelsSize) {
    const auto boxes = lab::placeLabels(GetParam().requests, kFrame);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i]) {
            EXPECT_NEAR(boxes[i]->right - boxes[i]->left, GetParam().requests[i].width, 1e-9);
            EXPECT_NEAR(boxes[i]->top - boxes[i]->bottom, GetParam().requests[i].height, 1e-9);
        }
    }
}

TEST_P(LabelPlacementTable, PlacesAllThatHaveRoom) {
    const auto boxes = lab::placeLabels(GetParam().requests, kFrame);
    std::size_t placed = 0;
    for (const auto& box : boxes) {
        placed += box ? 1 : 0;
    }
    // Equality also catches too many: three crowded bands must yield one label, not two squeezed
    // in.
    EXPECT_EQ(placed, GetParam().placed);
}

// An id written inside a band names that band: it stands on one of its own
// spots (moved inside the frame at most), never elsewhere.
TEST_P(LabelPlacementTable, BandIdsStandOnTheirOwnBand) {
    const auto boxes = lab::placeLabels(GetParam().requests, kFrame);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const LabelRequest& request = GetParam().requests[i];
        if (!request.onAnchor || !boxes[i]) {
            continue;
        }
        bool onOne = false;
        for (const PlotPoint& anchor : request.anchors) {
            // Borders count as covered, which matters at the frame's edge. For the anchor (0, 5),
            // a box moved inside to 0..4 by 0..45 still holds its anchor on the left border.
            onOne = onOne || (anchor.x >= boxes[i]->left && anchor.x <= boxes[i]->right &&
                              anchor.y >= boxes[i]->bottom && anchor.y <= boxes[i]->top);
        }
        EXPECT_TRUE(onOne) << "label " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Plots, LabelPlacementTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PlacementCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "two ids at one point" becomes "two_ids_at_one_point".
                             // Case names must remain distinct after this replacement.
                             std::string name;
                             for (char c : info.param.name) {
                                 // The cast matters because std::isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST(LabelPlacement, ALoneIdStandsJustAboveItsPoint) {
    const PlotPoint peak{60.0, 700.0};
    const auto boxes = lab::placeLabels({besideOne(peak)}, kFrame);
    ASSERT_TRUE(boxes[0]);
    EXPECT_DOUBLE_EQ(boxes[0]->centreX(), peak.x);
    EXPECT_GT(boxes[0]->bottom, peak.y) << "the id covers its own dot";
    // Keeps the gap between the dot and the id below one label height, so the id still reads as
    // belonging to its point.
    EXPECT_LT(boxes[0]->bottom, peak.y + kHeight);
}

TEST(LabelPlacement, TheSecondIdAtAPointGoesBesideTheFirst) {
    const PlotPoint peak{60.0, 700.0};
    const auto boxes = lab::placeLabels({besideOne(peak), besideOne(peak)}, kFrame);
    ASSERT_TRUE(boxes[0] && boxes[1]);
    // Below the point, as near as the first is above it.
    EXPECT_LT(boxes[1]->top, peak.y);
    EXPECT_GT(boxes[1]->top, peak.y - kHeight);
}

TEST(LabelPlacement, LeavesOutWhatCannotFit) {
    // 200 wide in a frame of 150, so no position can hold it.
    LabelRequest tooWide = besideOne({10.0, 10.0}, 200.0);
    LabelRequest noAnchor = besideOne({0.0, 0.0});
    // With no anchor there is no point to place the label by, and the request must come back
    // empty.
    noAnchor.anchors.clear();
    const auto boxes = lab::placeLabels({tooWide, noAnchor}, kFrame);
    EXPECT_FALSE(boxes[0]);
    EXPECT_FALSE(boxes[1]);
}

}  // namespace

}  // namespace lab
