#include "lab/report/plots/label_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lab {
namespace {

// Rounding in the clamp below may put an edge a hair past the frame's.
double slack(const LabelBox& frame) {
    return 1e-9 * std::max(frame.right - frame.left, frame.top - frame.bottom);
}

LabelBox boxAt(double centreX, double centreY, double width, double height) {
    return {centreX - width / 2.0, centreX + width / 2.0, centreY - height / 2.0,
            centreY + height / 2.0};
}

// Moved the least that brings it inside the frame.
LabelBox clampedInto(LabelBox box, const LabelBox& frame) {
    const double width = box.right - box.left;
    const double height = box.top - box.bottom;
    box.left = std::clamp(box.left, frame.left, frame.right - width);
    box.right = box.left + width;
    box.bottom = std::clamp(box.bottom, frame.bottom, frame.top - height);
    box.top = box.bottom + height;
    return box;
}

bool isFree(const LabelBox& box, const std::vector<LabelBox>& placed, const LabelBox& frame) {
    return box.inside(frame) && std::none_of(placed.begin(), placed.end(),
                                             [&](const LabelBox& p) { return box.overlaps(p); });
}

// The spots beside an anchor, nearest first: above, below, to the right, to
// the left, then further above and below, a label's height at a time, so
// that ids of points that nearly coincide stack up instead of overprinting.
std::vector<LabelBox> spotsBeside(const PlotPoint& anchor, double width, double height) {
    const double gap = 0.25 * height;
    const double up = anchor.y + gap + height / 2.0;
    const double down = anchor.y - gap - height / 2.0;
    std::vector<LabelBox> spots = {
        boxAt(anchor.x, up, width, height),
        boxAt(anchor.x, down, width, height),
        boxAt(anchor.x + gap + width / 2.0, anchor.y, width, height),
        boxAt(anchor.x - gap - width / 2.0, anchor.y, width, height),
    };
    constexpr int kStackedRows = 4;
    for (int row = 1; row <= kStackedRows; ++row) {
        spots.push_back(boxAt(anchor.x, up + row * height, width, height));
        spots.push_back(boxAt(anchor.x, down - row * height, width, height));
    }
    return spots;
}

// The free spot of the frame nearest `anchor`, searched on a grid of half a
// label, distances weighed by the frame's size so that x and y count alike.
std::optional<LabelBox> nearestFreeSpot(const PlotPoint& anchor, double width, double height,
                                        const std::vector<LabelBox>& placed,
                                        const LabelBox& frame) {
    const double frameWidth = frame.right - frame.left;
    const double frameHeight = frame.top - frame.bottom;
    std::optional<LabelBox> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    const int columns = static_cast<int>(std::floor((frameWidth - width) / (width / 2.0)));
    const int rows = static_cast<int>(std::floor((frameHeight - height) / (height / 2.0)));
    for (int column = 0; column <= columns; ++column) {
        for (int row = 0; row <= rows; ++row) {
            const double left = frame.left + column * width / 2.0;
            const double bottom = frame.bottom + row * height / 2.0;
            const LabelBox box{left, left + width, bottom, bottom + height};
            const double dx = (box.centreX() - anchor.x) / frameWidth;
            const double dy = (box.centreY() - anchor.y) / frameHeight;
            const double distance = dx * dx + dy * dy;
            if (distance < bestDistance && isFree(box, placed, frame)) {
                best = box;
                bestDistance = distance;
            }
        }
    }
    return best;
}

}  // namespace

bool LabelBox::overlaps(const LabelBox& other) const {
    // Boxes that only touch leave their texts apart: the padding is inside.
    return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
}

bool LabelBox::inside(const LabelBox& frame) const {
    const double e = slack(frame);
    return left >= frame.left - e && right <= frame.right + e && bottom >= frame.bottom - e &&
           top <= frame.top + e;
}

std::vector<std::optional<LabelBox>> placeLabels(const std::vector<LabelRequest>& requests,
                                                 const LabelBox& frame) {
    std::vector<std::optional<LabelBox>> result;
    std::vector<LabelBox> placed;
    for (const LabelRequest& request : requests) {
        std::optional<LabelBox> chosen;
        const bool fits = request.width > 0.0 && request.height > 0.0 &&
                          request.width <= frame.right - frame.left &&
                          request.height <= frame.top - frame.bottom;
        if (fits && !request.anchors.empty()) {
            for (const PlotPoint& anchor : request.anchors) {
                const std::vector<LabelBox> spots =
                    request.onAnchor ? std::vector<LabelBox>{boxAt(anchor.x, anchor.y,
                                                                   request.width, request.height)}
                                     : spotsBeside(anchor, request.width, request.height);
                for (const LabelBox& spot : spots) {
                    const LabelBox box = clampedInto(spot, frame);
                    if (isFree(box, placed, frame)) {
                        chosen = box;
                        break;
                    }
                }
                if (chosen) {
                    break;
                }
            }
            // An id written inside a band would name another band if it
            // went elsewhere.
            if (!chosen && !request.onAnchor) {
                chosen = nearestFreeSpot(request.anchors.front(), request.width, request.height,
                                         placed, frame);
            }
        }
        if (chosen) {
            placed.push_back(*chosen);
        }
        result.push_back(chosen);
    }
    return result;
}

}  // namespace lab
