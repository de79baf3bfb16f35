#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "neat/genome/genome.h"

namespace lab {

// A genome's network laid out in layers from left to right, the one layout
// that both the live panel of `play` and the report's picture draw, so that
// both always show the same network the same way.
//
// - Layer 0 holds the inputs, -1 at the top; the outputs stand in the last
//   layer; a hidden node stands one layer after the deepest node it reads
//   over an enabled connection (layer 1 when it reads none).
// - Within a layer the nodes are ordered to keep links short and crossings
//   few (the mean position of their neighbours, swept a few times).
// - Every enabled connection is a route of horizontal and vertical
//   segments: out of its source's right side, through a slot kept free for
//   it in every layer it passes, into its target's left side. So a link
//   never crosses a node it does not join.
// - In the strip between two layers each source (a node, or the slot of a
//   link passing through) has a track of its own: its links run level to
//   that track, turn up or down it, and run level again into their target,
//   each at a port of its own on the target's side. So the links of one
//   node share their bend points with no other node's links, and no link
//   runs through another node's bend: each can be followed from its source.
// - A connection that runs backwards (into the same or an earlier layer,
//   only in genomes with cycles or links out of an output) rises on its
//   source's track to a row of its own above every node, and comes down on
//   a track of its own before its target.
// - A node or connection that can reach no output cannot affect what the
//   network does; such dead ends are kept, marked as not mattering, and so
//   are inputs that no connection that matters reads.
//
// Coordinates are in the caller's units (pixels for the panel, points for
// the report): (0, 0) is the top left of the laid-out area.
struct LayoutPoint {
    double x = 0.0;
    double y = 0.0;
};

struct LayoutNode {
    enum class Kind { Input, Hidden, Output };
    int key = 0;
    Kind kind = Kind::Hidden;
    int layer = 0;
    bool matters = true;
    double x = 0.0;  // centre
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

struct LayoutLink {
    std::size_t from = 0;  // into NetworkLayout::nodes
    std::size_t to = 0;
    double weight = 0.0;
    bool matters = true;
    bool backwards = false;
    // From the source's side to the target's side; at least two points.
    std::vector<LayoutPoint> route;
};

struct LayoutSize {
    double width = 0.0;
    double height = 0.0;
};

// How big things are, in the caller's units.
struct LayoutMetrics {
    // The box of each node, its centre on its layer's column.
    std::function<LayoutSize(const LayoutNode&)> nodeSize;
    double rowGap = 8.0;      // between two nodes of a layer
    double columnGap = 40.0;  // between neighbouring layers, where links run
    // The room one link's track takes: the height of a slot kept for a
    // passing link, and the least distance between two tracks or two ports.
    double trackGap = 6.0;
};

struct NetworkLayout {
    std::vector<LayoutNode> nodes;
    std::vector<LayoutLink> links;  // the enabled connections, in key order
    int layers = 0;
    double width = 0.0;
    double height = 0.0;
    int disabledLinks = 0;
    int deadNodes = 0;     // hidden nodes that reach no output
    int deadLinks = 0;     // enabled connections into such nodes
    int unreadInputs = 0;  // inputs no connection that matters reads

    // The node of `key`, or nodes.size() when there is none.
    std::size_t indexOf(int key) const;
};

// Above these sizes a network is not laid out for drawing: no picture of it
// could be read, and the layout's work (a slot for every layer a link
// passes) grows with links times layers.
constexpr std::size_t kMostLaidOutNodes = 400;
constexpr std::size_t kMostLaidOutLinks = 2000;

// Whether `genome` is small enough to lay out; counts in one pass.
bool fitsLayout(const neat::Genome& genome);

// Lays `genome` out with the inputs the game feeds (-1 ... -gameInputs) and
// any other input a connection starts from. Throws std::invalid_argument
// when an enabled connection joins a node the genome lacks, and
// std::length_error when the genome does not fit the layout.
NetworkLayout layOutNetwork(const neat::Genome& genome, int gameInputs,
                            const LayoutMetrics& metrics);

}  // namespace lab
