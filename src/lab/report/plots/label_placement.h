#pragma once

#include <optional>
#include <vector>

namespace lab {

// Where the id labels of a plot go, worked out in the plot's own (world)
// coordinates before anything is drawn, so that two ids never run into one
// number ("45" beside "33" reading "4533"), none leaves the frame, and the
// placement can be checked without looking at pixels.

struct PlotPoint {
    double x = 0.0;
    double y = 0.0;
};

// A label's box, the text centred in it.
struct LabelBox {
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;

    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (bottom + top) / 2.0; }
    bool overlaps(const LabelBox& other) const;
    bool inside(const LabelBox& frame) const;
};

struct LabelRequest {
    // The points the label belongs to, the best first; the label goes beside
    // the first one that leaves it room.
    std::vector<PlotPoint> anchors;
    // The box's size in world units, padding included.
    double width = 0.0;
    double height = 0.0;
    // Whether the box may cover its anchor (an id written inside a band) or
    // must stand beside it (an id above a dot).
    bool onAnchor = false;
};

// Places the labels in the order given, each where it overlaps no label
// placed before it and lies inside `frame`: beside (or on) its anchors first;
// then a label that stands beside its anchor goes to the free spot of the
// frame nearest its first anchor. A label that fits nowhere, or has no
// anchor, is left out (nullopt) rather than drawn over another.
std::vector<std::optional<LabelBox>> placeLabels(const std::vector<LabelRequest>& requests,
                                                 const LabelBox& frame);

}  // namespace lab
