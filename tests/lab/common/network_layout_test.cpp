#include "lab/common/network_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "neat/genome/genome.h"
#include "support/drawn_genomes.h"

namespace lab {

namespace {

using drawn_genomes::genomeOf;
using drawn_genomes::grownWithLongKeys;
using drawn_genomes::Link;
using drawn_genomes::twelveDeepFiveDigitKeys;

constexpr int kInputs = 4;

std::vector<int> range(int first, int last) {
    std::vector<int> keys;
    for (int key = first; key <= last; ++key) {
        keys.push_back(key);
    }
    return keys;
}

// Three hidden nodes, one per input, and the fourth input wired straight to
// the output: drawn straight, that link would run through the middle
// hidden node's place.
neat::Genome skipThroughANode() {
    return genomeOf({1, 2, 3}, {{-1, 1, 1.0},
                                {-2, 2, -1.0},
                                {-3, 3, 0.5},
                                {1, 0, 2.0},
                                {2, 0, -2.0},
                                {3, 0, 1.0},
                                {-4, 0, 1.5}});
}

neat::Genome fourTwentyOne() {
    std::vector<Link> links;
    for (int hidden = 1; hidden <= 20; ++hidden) {
        for (int input = -1; input >= -4; --input) {
            links.push_back({input, hidden, (hidden % 3) - 1.0 + 0.1 * input});
        }
        links.push_back({hidden, 0, hidden % 2 == 0 ? 1.0 : -1.0});
    }
    return genomeOf(range(1, 20), links);
}

// A chain of ten hidden nodes, with skips into its middle and to the output.
neat::Genome depthTenChain() {
    std::vector<Link> links{{-1, 1, 1.0}, {10, 0, 1.0}, {-2, 0, -1.0}, {-3, 5, 0.5}, {2, 8, -0.5}};
    for (int hidden = 1; hidden < 10; ++hidden) {
        links.push_back({hidden, hidden + 1, 1.0});
    }
    return genomeOf(range(1, 10), links);
}

// One hidden node on the way to the output, 32 that reach no output: some
// read inputs, some read those, one reads the useful node.
neat::Genome thirtyThreeWithDeadEnds() {
    std::vector<Link> links{{-1, 1, 1.0}, {1, 0, 1.0}, {-2, 0, 1.0}};
    for (int hidden = 2; hidden <= 33; ++hidden) {
        const int source = hidden <= 12 ? -1 - hidden % 4 : hidden - 10;
        links.push_back({source, hidden, 0.5});
    }
    links.push_back({1, 33, 0.25});
    return genomeOf(range(1, 33), links);
}

neat::Genome noEnabledLink() {
    return genomeOf({1}, {{-1, 1, 1.0, false}, {1, 0, 1.0, false}});
}

// Fifty hidden nodes twelve layers deep: every node reads one of the layer
// before and, every third, an input or an earlier layer too.
neat::Genome fiftyHiddenTwelveDeep() {
    std::vector<Link> links;
    const auto layerOf = [](int key) { return (key - 1) % 12; };
    for (int key = 1; key <= 50; ++key) {
        const int layer = layerOf(key);
        if (layer == 0) {
            links.push_back({-1 - (key / 12) % 4, key, 1.0});
        } else {
            links.push_back({key - 1, key, key % 2 == 0 ? 0.7 : -0.7});
        }
        if (key % 3 == 0) {
            links.push_back({layer > 2 ? key - 3 : -1 - (key / 3) % 4, key, -0.3});
        }
        if (layer == 11 || key == 50) {
            links.push_back({key, 0, 1.0});
        }
    }
    return genomeOf(range(1, 50), links);
}

// A cycle through two hidden nodes (a recurrent configuration's genome) and
// a link out of the output.
neat::Genome withACycle() {
    return genomeOf(
        {1, 2, 3},
        {{-1, 1, 1.0}, {1, 2, 1.0}, {2, 1, -1.0}, {2, 0, 1.0}, {0, 3, 0.5}, {3, 0, 1.0}});
}

// Thirty hidden nodes wired by a fixed rule into a tangle of links of
// every length, up and down the layers' order.
neat::Genome tangle() {
    std::vector<Link> links;
    for (int a = 1; a <= 30; ++a) {
        links.push_back({-1 - a % 4, a, a % 2 == 0 ? 0.5 : -0.5});
        for (int b = a + 1; b <= 30; ++b) {
            if ((a * 7 + b * 13) % 11 == 0) {
                links.push_back({a, b, (a + b) % 3 - 1.0 + 0.25});
            }
        }
        if (a % 5 == 0) {
            links.push_back({a, 0, a % 10 == 0 ? 1.0 : -1.0});
        }
    }
    return genomeOf(range(1, 30), links);
}

struct Case {
    const char* name;
    neat::Genome (*make)();
    int deadNodes;
    int unreadInputs;
};

const Case kCases[] = {
    {"skip link through a node's place", skipThroughANode, 0, 0},
    {"4-20-1", fourTwentyOne, 0, 0},
    {"depth-10 chain", depthTenChain, 0, 1},
    {"33 hidden, 32 dead ends", thirtyThreeWithDeadEnds, 32, 2},
    {"no enabled link", noEnabledLink, 1, 4},
    {"50 hidden, 12 deep", fiftyHiddenTwelveDeep, 0, 0},
    {"a cycle and a link out of the output", withACycle, 0, 3},
    {"grown, keys up to 6 digits", grownWithLongKeys, 0, 0},
    {"12 deep, 5-digit keys", twelveDeepFiveDigitKeys, 0, 0},
    {"a tangle of 30", tangle, 9, 0},
};

// Boxes of the report's proportions: wide and a little taller than wide.
lab::LayoutMetrics metrics() {
    lab::LayoutMetrics m;
    m.nodeSize = [](const lab::LayoutNode& node) {
        return node.kind == lab::LayoutNode::Kind::Input ? lab::LayoutSize{150.0, 30.0}
                                                         : lab::LayoutSize{90.0, 50.0};
    };
    m.rowGap = 10.0;
    m.columnGap = 60.0;
    m.trackGap = 8.0;
    return m;
}

// Whether the segment from a to b comes nearer than `margin` to the inside
// of the node's box (Liang-Barsky clipping against the grown box).
bool segmentEntersBox(lab::LayoutPoint a, lab::LayoutPoint b, const lab::LayoutNode& node,
                      double margin) {
    const double left = node.x - node.width / 2.0 - margin;
    const double right = node.x + node.width / 2.0 + margin;
    const double top = node.y - node.height / 2.0 - margin;
    const double bottom = node.y + node.height / 2.0 + margin;
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - left, right - a.x, a.y - top, bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] <= 0.0) {
                return false;
            }
        } else {
            const double t = q[i] / p[i];
            if (p[i] < 0.0) {
                t0 = std::max(t0, t);
            } else {
                t1 = std::min(t1, t);
            }
        }
    }
    return t1 - t0 > 1e-9;
}

class NetworkLayoutTable : public ::testing::TestWithParam<Case> {};

TEST_P(NetworkLayoutTable, NoTwoNodesOverlap) {
    const lab::NetworkLayout layout = lab::layOutNetwork(GetParam().make(), kInputs, metrics());
    for (std::size_t i = 0; i < layout.nodes.size(); ++i) {
        for (std::size_t j = i + 1; j < layout.nodes.size(); ++j) {
            const lab::LayoutNode& a = layout.nodes[i];
            const lab::LayoutNode& b = layout.nodes[j];
            const bool apart = std::fabs(a.x - b.x) >= (a.width + b.width) / 2.0 ||
                               std::fabs(a.y - b.y) >= (a.height + b.height) / 2.0 + 10.0;
            EXPECT_TRUE(apart) << "nodes " << a.key << " and " << b.key;
        }
    }
}

TEST_P(NetworkLayoutTable, NoLinkCrossesANodeItDoesNotJoin) {
    const lab::NetworkLayout layout = lab::layOutNetwork(GetParam().make(), kInputs, metrics());
    for (const lab::LayoutLink& link : layout.links) {
        ASSERT_GE(link.route.size(), 2u);
        const lab::LayoutNode& from = layout.nodes[link.from];
        const lab::LayoutNode& to = layout.nodes[link.to];
        // It starts on its source's right side and ends on its target's left,
        // at a port within its height.
        EXPECT_DOUBLE_EQ(link.route.front().x, from.x + from.width / 2.0);
        EXPECT_DOUBLE_EQ(link.route.front().y, from.y);
        EXPECT_DOUBLE_EQ(link.route.back().x, to.x - to.width / 2.0);
        EXPECT_LT(std::fabs(link.route.back().y - to.y), to.height / 2.0);
        for (std::size_t s = 0; s + 1 < link.route.size(); ++s) {
            for (std::size_t n = 0; n < layout.nodes.size(); ++n) {
                // The segments touching an end run along its side, so the
                // ends are checked with no margin, every other node with a
                // margin for the width of a drawn link.
                const bool end = n == link.from || n == link.to;
                EXPECT_FALSE(segmentEntersBox(link.route[s], link.route[s + 1], layout.nodes[n],
                                              end ? -0.01 : 3.0))
                    << "link " << from.key << " -> " << to.key << " segment " << s
                    << " crosses node " << layout.nodes[n].key;
            }
        }
    }
}

// Distance from point p to the segment from a to b.
double distanceToSegment(lab::LayoutPoint p, lab::LayoutPoint a, lab::LayoutPoint b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    const double t =
        length == 0.0 ? 0.0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Each link can be followed from its source: where it turns, no link of
// another node runs or turns (so two nodes' links share no bend point and
// none passes through another's).
TEST_P(NetworkLayoutTable, NoLinkRunsThroughAnotherNodesBend) {
    const lab::NetworkLayout layout = lab::layOutNetwork(GetParam().make(), kInputs, metrics());
    // Well under the room kept between two tracks or ports (trackGap 8,
    // ports packed closer on a node with many links in).
    const double margin = 1.0;
    int bends = 0;
    for (const lab::LayoutLink& link : layout.links) {
        for (std::size_t b = 1; b + 1 < link.route.size(); ++b) {
            ++bends;
            const lab::LayoutPoint bend = link.route[b];
            for (const lab::LayoutLink& other : layout.links) {
                if (other.from == link.from) {
                    continue;
                }
                for (std::size_t s = 0; s + 1 < other.route.size(); ++s) {
                    EXPECT_GT(distanceToSegment(bend, other.route[s], other.route[s + 1]), margin)
                        << "link " << layout.nodes[link.from].key << " -> "
                        << layout.nodes[link.to].key << " turns at (" << bend.x << ", " << bend.y
                        << "), on link " << layout.nodes[other.from].key << " -> "
                        << layout.nodes[other.to].key << " segment " << s;
                }
            }
        }
    }
    // Routes that never turned would pass this trivially.
    EXPECT_TRUE(layout.links.empty() || bends > 0);
}

TEST_P(NetworkLayoutTable, MarksWhatCannotAffectTheOutput) {
    const neat::Genome genome = GetParam().make();
    const lab::NetworkLayout layout = lab::layOutNetwork(genome, kInputs, metrics());
    EXPECT_EQ(layout.deadNodes, GetParam().deadNodes);
    EXPECT_EQ(layout.unreadInputs, GetParam().unreadInputs);
    int enabled = 0;
    for (const auto& entry : genome.connections) {
        enabled += entry.second.enabled ? 1 : 0;
    }
    ASSERT_EQ(static_cast<int>(layout.links.size()), enabled);
    for (const lab::LayoutLink& link : layout.links) {
        EXPECT_EQ(link.matters, layout.nodes[link.to].matters);
    }
    for (const lab::LayoutNode& node : layout.nodes) {
        if (node.kind == lab::LayoutNode::Kind::Output) {
            EXPECT_TRUE(node.matters);
        }
    }
}

TEST_P(NetworkLayoutTable, ReadsInLayersFromTheInputsToTheOutput) {
    const lab::NetworkLayout layout = lab::layOutNetwork(GetParam().make(), kInputs, metrics());
    for (const lab::LayoutNode& node : layout.nodes) {
        if (node.kind == lab::LayoutNode::Kind::Input) {
            EXPECT_EQ(node.layer, 0);
        } else if (node.kind == lab::LayoutNode::Kind::Output) {
            EXPECT_EQ(node.layer, layout.layers - 1);
        } else {
            EXPECT_GT(node.layer, 0);
            EXPECT_LT(node.layer, layout.layers - 1);
        }
        EXPECT_GE(node.x - node.width / 2.0, 0.0);
        EXPECT_LE(node.x + node.width / 2.0, layout.width);
        EXPECT_GE(node.y - node.height / 2.0, 0.0);
        EXPECT_LE(node.y + node.height / 2.0, layout.height);
    }
    for (const lab::LayoutLink& link : layout.links) {
        EXPECT_EQ(link.backwards, layout.nodes[link.to].layer <= layout.nodes[link.from].layer);
    }
}

INSTANTIATE_TEST_SUITE_P(Genomes, NetworkLayoutTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

TEST(NetworkLayout, LayersFollowTheDeepestSource) {
    const lab::NetworkLayout layout = lab::layOutNetwork(depthTenChain(), kInputs, metrics());
    EXPECT_EQ(layout.layers, 12);
    for (int key = 1; key <= 10; ++key) {
        EXPECT_EQ(layout.nodes[layout.indexOf(key)].layer, key) << key;
    }
}

TEST(NetworkLayout, RefusesWhatIsTooBigToDraw) {
    std::vector<Link> links;
    const int hidden = static_cast<int>(lab::kMostLaidOutNodes);
    for (int key = 1; key <= hidden; ++key) {
        links.push_back({-1, key, 1.0});
    }
    const neat::Genome genome = genomeOf(range(1, hidden), links);
    EXPECT_FALSE(lab::fitsLayout(genome));
    EXPECT_THROW(lab::layOutNetwork(genome, kInputs, metrics()), std::length_error);
    EXPECT_TRUE(lab::fitsLayout(fiftyHiddenTwelveDeep()));
}

}  // namespace

}  // namespace lab
