/*
 * Builds network graphs from genomes written as text and checks them through Graphviz's cgraph
 * API: which nodes and edges exist, and their labels, widths, colours, layers and font sizes. A
 * genome's text goes through parseChampion and buildNetworkGraph, and walk() or a loop over the
 * nodes then reads the result back. Negative keys in the text are inputs and show up as input_N,
 * while the other keys show up as node_N. Labels are copied out of the graph but edges are kept as
 * pointers into it, so a test that reads edge attributes must keep the graph alive in a local
 * variable.
 */
#include <graphviz/cgraph.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "lab/report/input/run_files.h"
#include "lab/report/network/network_graph.h"

namespace lab {

namespace {

// Works for graphs, nodes and edges alike, because agget accepts each of them as a void pointer.
// An attribute that was never declared gives null, which becomes an empty string here, so absent
// and empty look the same to callers. Where a number is expected, std::stod throws on that empty
// string and the test fails.
std::string attribute(void* object, const char* name) {
    const char* value = agget(object, const_cast<char*>(name));
    return value == nullptr ? "" : value;
}

// What a drawn network shows, read back from the graph object.
struct Seen {
    std::map<std::string, std::string> labels;  // node name -> label
    // Keyed by (tail name, head name). The pointers belong to the graph and dangle once it is
    // closed; the keys are copies and stay usable.
    std::map<std::pair<std::string, std::string>, Agedge_t*> edges;
};

// Copies every node's label and records every edge once, by following only the outgoing edges of
// each node.
Seen walk(const lab::NetworkGraph& graph) {
    Seen seen;
    Agraph_t* g = graph.get();
    for (Agnode_t* node = agfstnode(g); node != nullptr; node = agnxtnode(g, node)) {
        seen.labels[agnameof(node)] = attribute(node, "label");
        for (Agedge_t* edge = agfstout(g, node); edge != nullptr; edge = agnxtout(g, edge)) {
            seen.edges[{agnameof(agtail(edge)), agnameof(aghead(edge))}] = edge;
        }
    }
    // The maps fold equal keys together, so two parallel edges between the same nodes would leave
    // one entry. Comparing sizes with the graph's own counts exposes such duplicates.
    EXPECT_EQ(agnnodes(g), static_cast<int>(seen.labels.size()));
    EXPECT_EQ(agnedges(g), static_cast<int>(seen.edges.size()));
    return seen;
}

// Four enabled and three disabled connections. Node 6 lies on an enabled path from -2 to output 0.
// Node 9 is fed by -4, but its only way to the output is disabled, and node 11 has nothing but a
// disabled connection. Node 9 alone has a response other than 1 and an aggregation other than sum.
const char* const kGenome =
    "genome 8\n"
    "fitness 12.5\n"
    "node 0 output bias -0.5 response 1 activation sigmoid aggregation sum\n"
    "node 6 hidden bias 0.25 response 1 activation relu aggregation sum\n"
    "node 9 hidden bias 1 response 2 activation tanh aggregation max\n"
    "node 11 hidden bias 0 response 1 activation identity aggregation sum\n"
    "connection -1 0 weight -4 enabled\n"
    "connection -2 6 weight 1 enabled\n"
    "connection 6 0 weight 2 enabled\n"
    "connection -4 9 weight 0.5 enabled\n"
    "connection 9 0 weight -0.5 disabled\n"
    "connection -3 0 weight 3 disabled\n"
    "connection 6 11 weight 1 disabled\n"
    "end\n";

TEST(NetworkGraph, HoldsExactlyTheNodesAndTheEnabledConnections) {
    const neat::Genome genome = lab::parseChampion(kGenome, "g");
    // The graph is a temporary that ends with this statement, so the code below may use the copied
    // labels and edge keys but not the Agedge_t pointers.
    const Seen seen = walk(lab::buildNetworkGraph(genome));

    // The four sensors by name (input 3 feeds only a disabled connection), the
    // output as "jump", hidden nodes with activation and bias.
    const std::map<std::string, std::string> labels = {
        {"input_1", "height"},
        {"input_2", "distance to pipe"},
        {"input_3", "distance to lower pipe\\n(not used)"},
        // Input 4 feeds only node 9, which reaches no output.
        {"input_4", "distance to upper pipe\\n(not used)"},
        {"node_0", "jump\\nsigmoid\\nbias -0.5"},
        {"node_6", "hidden 6\\nrelu\\nbias 0.25"},
        {"node_9", "hidden 9\\ntanh of max\\nbias 1, response 2"},
        {"node_11", "hidden 11\\nidentity\\nbias 0"},
    };
    // Comparing whole maps makes an extra node fail as well as a missing one. In the expected text
    // "\\n" is a backslash and an n, the line break escape of Graphviz labels. Only node_9 names
    // its aggregation and response: sum and a response of 1 are left unsaid, as node_6 shows.
    EXPECT_EQ(seen.labels, labels);

    // Only the end names can be compared with expected values, so the edge pointers are dropped.
    std::set<std::pair<std::string, std::string>> edges;
    for (const auto& entry : seen.edges) {
        edges.insert(entry.first);
    }
    // input_4 -> node_9 belongs here although node 9 reaches no output: being enabled is enough
    // for a connection to be drawn.
    const std::set<std::pair<std::string, std::string>> enabled = {
        {"input_1", "node_0"}, {"input_2", "node_6"}, {"node_6", "node_0"}, {"input_4", "node_9"}};
    EXPECT_EQ(edges, enabled);
}

TEST(NetworkGraph, EdgesShowWeightAsWidthAndSignAsColour) {
    const neat::Genome genome = lab::parseChampion(kGenome, "g");
    // Kept in a variable because the edge pointers in seen are read until the end of the test.
    const lab::NetworkGraph graph = lab::buildNetworkGraph(genome);
    const Seen seen = walk(graph);
    // at() throws when the edge is missing, which fails the test instead of handing a null edge to
    // agget.
    const auto edge = [&](const char* from, const char* to) { return seen.edges.at({from, to}); };
    const auto width = [&](const char* from, const char* to) {
        return std::stod(attribute(edge(from, to), "penwidth"));
    };
    // |-4| > |2| > |1| > |0.5|.
    EXPECT_GT(width("input_1", "node_0"), width("node_6", "node_0"));
    EXPECT_GT(width("node_6", "node_0"), width("input_2", "node_6"));
    EXPECT_GT(width("input_2", "node_6"), width("input_4", "node_9"));

    // The two colours are compared with each other and not with fixed values, so the palette can
    // change without touching this test.
    const std::string negative = attribute(edge("input_1", "node_0"), "color");
    const std::string positive = attribute(edge("node_6", "node_0"), "color");
    EXPECT_NE(negative, positive);
    // Weights 1 and 2 must share one colour: it tells the sign, and the size is left to the width.
    EXPECT_EQ(attribute(edge("input_2", "node_6"), "color"), positive);
    EXPECT_EQ(attribute(edge("input_1", "node_0"), "label"), "-4");
    // The legend says how many connections are missing from the picture.
    EXPECT_NE(attribute(graph.get(), "label").find("3 disabled connections left out"),
              std::string::npos);
}

TEST(NetworkGraph, AGenomeWithoutConnectionsStillShowsItsInputsAndNodes) {
    const neat::Genome genome = lab::parseChampion(
        "genome 1\nfitness none\n"
        "node 0 output bias 0 response 1 activation sigmoid aggregation sum\nend\n",
        "g");
    const Seen seen = walk(lab::buildNetworkGraph(genome));
    // Four sensors and one output; the sensors are drawn even though nothing reads them.
    EXPECT_EQ(seen.labels.size(), 5u);
    EXPECT_TRUE(seen.edges.empty());
    EXPECT_EQ(seen.labels.at("input_1"), "height\\n(not used)");
}

TEST(NetworkGraph, InputsTheGameDoesNotFeedAreNumbered) {
    const neat::Genome genome = lab::parseChampion(
        "genome 1\nfitness 1\n"
        "node 0 output bias 0 response 1 activation sigmoid aggregation sum\n"
        "node 1 output bias 0 response 1 activation sigmoid aggregation sum\n"
        "connection -6 1 weight 1 enabled\nend\n",
        "g");
    const Seen seen = walk(lab::buildNetworkGraph(genome));
    // Only the four sensors have names, so key -6 falls back to its number. Input 5 must not
    // appear just because 6 does, which the count of seven below confirms.
    EXPECT_EQ(seen.labels.at("input_6"), "input 6");
    EXPECT_EQ(seen.labels.at("node_1"), "output 1\\nsigmoid\\nbias 0");
    EXPECT_EQ(seen.labels.size(), 7u);  // four sensors, input 6, two outputs
    EXPECT_EQ(seen.edges.size(), 1u);
}

// A full 4-8-1 network, as the shipped configuration starts every genome.
std::string fullNetwork() {
    // Gives 4 * 8 + 8 = 40 enabled connections, ten times as many as kGenome has.
    std::string text =
        "genome 3\nfitness 200\n"
        "node 0 output bias 1 response 1 activation sigmoid aggregation sum\n";
    for (int hidden = 1; hidden <= 8; ++hidden) {
        text += "node " + std::to_string(hidden) +
                " hidden bias 0.5 response 1 activation sigmoid aggregation sum\n";
    }
    for (int input = -4; input <= -1; ++input) {
        for (int hidden = 1; hidden <= 8; ++hidden) {
            // The remainder takes the sign of the negative input, so it lies in -6..0 and the
            // weight in -9..-3. For input -4 and hidden 8, -32 % 7 is -4 and the weight is -7.
            text += "connection " + std::to_string(input) + " " + std::to_string(hidden) +
                    " weight " + std::to_string(input * hidden % 7 - 3) + " enabled\n";
        }
    }
    for (int hidden = 1; hidden <= 8; ++hidden) {
        // The ".5" is appended as text: hidden 1 gives "-3.5", hidden 3 gives "-1.5" and hidden 4
        // gives "0.5". These connections supply the positive weights, and none of them is zero.
        text += "connection " + std::to_string(hidden) + " 0 weight " + std::to_string(hidden - 4) +
                ".5 enabled\n";
    }
    return text + "end\n";
}

// Numbers on every edge only while few enough edges leave room for them;
// otherwise the legend's sample lines explain width and colour.
TEST(NetworkGraph, WeightsAreNumberedOnlyWhenFewConnectionsAreDrawn) {
    struct Case {
        const char* name;
        std::string text;
        bool numbered;
    };
    const Case cases[] = {{"four connections", kGenome, true},
                          {"full 4-8-1", fullNetwork(), false}};
    for (const Case& c : cases) {
        const neat::Genome genome = lab::parseChampion(c.text, "g");
        const lab::NetworkGraph graph = lab::buildNetworkGraph(genome);
        const Seen seen = walk(graph);
        // Without any edge the loop below would check nothing and pass.
        ASSERT_FALSE(seen.edges.empty()) << c.name;
        for (const auto& [ends, edge] : seen.edges) {
            // Numbering is all or nothing: every edge of a graph must have a label, or none may.
            EXPECT_EQ(attribute(edge, "label").empty(), !c.numbered)
                << c.name << ": " << ends.first << " -> " << ends.second;
        }
        const std::string legend = attribute(graph.get(), "label");
        // aghtmlstr looks at how cgraph stored the string, so it needs the very pointer agget
        // returned; the std::string copy in legend would not do.
        EXPECT_TRUE(aghtmlstr(agget(graph.get(), const_cast<char*>("label")))) << c.name;
        EXPECT_NE(legend.find("positive weight"), std::string::npos) << c.name;
        EXPECT_NE(legend.find("negative weight"), std::string::npos) << c.name;
    }
}

// Hidden nodes stand in layers: each one column after the deepest node it
// reads, so the picture reads from the inputs through the layers to the
// output.
TEST(NetworkGraph, HiddenNodesStandInLayersByDepth) {
    // Node 10 reads node 2 in layer 1 and node 9 in layer 2. The deeper one decides, so it belongs
    // in layer 3 and not in layer 2. Nodes 1 and 2 read only inputs and share layer 1.
    const neat::Genome genome = lab::parseChampion(
        "genome 1\nfitness 1\n"
        "node 0 output bias 0 response 1 activation sigmoid aggregation sum\n"
        "node 1 hidden bias 0 response 1 activation sigmoid aggregation sum\n"
        "node 2 hidden bias 0 response 1 activation sigmoid aggregation sum\n"
        "node 9 hidden bias 0 response 1 activation sigmoid aggregation sum\n"
        "node 10 hidden bias 0 response 1 activation sigmoid aggregation sum\n"
        "connection -1 1 weight 1 enabled\n"
        "connection -2 2 weight 1 enabled\n"
        "connection 1 9 weight 1 enabled\n"
        "connection 2 10 weight 1 enabled\n"
        "connection 9 10 weight 1 enabled\n"
        "connection 10 0 weight 1 enabled\n"
        "connection 1 10 weight 1 disabled\n"
        "end\n",
        "g");
    const lab::NetworkGraph graph = lab::buildNetworkGraph(genome);
    Agraph_t* g = graph.get();
    const std::map<std::string, std::set<std::string>> layers = {
        {"layer_1", {"node_1", "node_2"}}, {"layer_2", {"node_9"}}, {"layer_3", {"node_10"}}};
    for (const auto& [layer, members] : layers) {
        // The last argument 0 means look up without creating, so a missing layer gives null
        // instead of a new, empty subgraph.
        Agraph_t* sub = agsubg(g, const_cast<char*>(layer.c_str()), 0);
        ASSERT_NE(sub, nullptr) << layer;
        // rank=same is what makes dot put all members of the subgraph on one rank.
        EXPECT_EQ(attribute(sub, "rank"), "same") << layer;
        std::set<std::string> found;
        for (Agnode_t* node = agfstnode(sub); node != nullptr; node = agnxtnode(sub, node)) {
            found.insert(agnameof(node));
        }
        EXPECT_EQ(found, members) << layer;
    }
}

// Genomes in text form, shaped like the grown champions that made the
// report's picture unreadable: 4-20-1, a chain 10 deep, 33 hidden nodes of
// which 32 reach no output, and none with an enabled connection.
std::string grownGenome(const std::function<void(std::string&)>& body) {
    // Supplies the header, output node 0 and the closing "end" line; body appends the hidden nodes
    // and connections between them.
    std::string text =
        "genome 1\nfitness 1\n"
        "node 0 output bias 0 response 1 activation sigmoid aggregation sum\n";
    body(text);
    return text + "end\n";
}

std::string hiddenNode(int key) {
    return "node " + std::to_string(key) +
           " hidden bias 0.125 response 1 activation sigmoid aggregation sum\n";
}

// std::to_string writes a double with six decimals, so 1.5 becomes "1.500000" in the genome text.
std::string link(int from, int to, double weight, bool enabled = true) {
    return "connection " + std::to_string(from) + " " + std::to_string(to) + " weight " +
           std::to_string(weight) + (enabled ? " enabled\n" : " disabled\n");
}

struct LabelCase {
    const char* name;
    std::string genome;
};

const LabelCase kLabelCases[] = {
    {"4-20-1", grownGenome([](std::string& t) {
         for (int h = 1; h <= 20; ++h) {
             t += hiddenNode(h);
         }
         for (int h = 1; h <= 20; ++h) {
             // 1 + h % 4 spreads the nodes over the four sensors: h = 1 reads -2 and h = 4 reads
             // -1. The weights to the output run from -4.5 at h = 1 through 0 at h = 10 to 5 at h
             // = 20.
             t += link(-(1 + h % 4), h, h % 2 == 0 ? 1.5 : -0.75) + link(h, 0, 0.5 * h - 5.0);
         }
     })},
    {"a chain 10 deep", grownGenome([](std::string& t) {
         for (int h = 1; h <= 10; ++h) {
             t += hiddenNode(h);
         }
         // The first link starts the chain at node 1; the second runs straight from an input to
         // the output, past all ten layers.
         t += link(-1, 1, 1.0) + link(-2, 0, -2.0);
         for (int h = 1; h < 10; ++h) {
             t += link(h, h + 1, h % 2 == 0 ? 1.0 : -1.0);
         }
         t += link(10, 0, 3.0);
     })},
    {"33 hidden, 32 of them dead ends", grownGenome([](std::string& t) {
         for (int h = 1; h <= 33; ++h) {
             t += hiddenNode(h);
         }
         t += link(-1, 1, 1.0) + link(1, 0, 1.0);
         // Nodes 2 to 33 each read one sensor and feed nothing, which makes them the 32 dead ends.
         for (int h = 2; h <= 33; ++h) {
             t += link(-(1 + h % 4), h, 0.5);
         }
     })},
    {"no enabled connection", grownGenome([](std::string& t) {
         t += hiddenNode(4) + link(-1, 4, 1.0, false) + link(4, 0, 1.0, false);
     })},
};

// The picture is drawn at the graph's own size (a point is a point in SVG,
// 100/72 pixels in PNG) and shown at that size, so a font size in the graph
// is the label's size at 100 %. Every label must be at least 10 pt and fit
// the box the layout gave its node.
TEST(NetworkGraph, EveryLabelIsAtLeastTenPointsAndFitsItsNode) {
    // Sizes are read from the attributes set on the graph, so no layout has to run. Each node's
    // label is split into lines to estimate the room its text needs at the node's own font size.
    constexpr double kLeastPoints = 10.0;
    for (const LabelCase& c : kLabelCases) {
        SCOPED_TRACE(c.name);
        const lab::NetworkGraph graph = lab::buildNetworkGraph(lab::parseChampion(c.genome, "g"));
        Agraph_t* g = graph.get();
        EXPECT_GE(std::stod(attribute(g, "fontsize")), kLeastPoints) << "the legend";
        int nodes = 0;
        for (Agnode_t* node = agfstnode(g); node != nullptr; node = agnxtnode(g, node)) {
            ++nodes;
            const double points = std::stod(attribute(node, "fontsize"));
            EXPECT_GE(points, kLeastPoints) << agnameof(node);
            // A line per "\n", at 1.2 em; a character at least 0.5 em wide.
            const std::string label = attribute(node, "label");
            std::size_t lines = 1;
            std::size_t longest = 0;
            std::size_t start = 0;
            // The loop has no condition because the last line, which no "\\n" follows, must be
            // measured before the break. For "hidden 4\\nsigmoid\\nbias 0.125" it ends with lines
            // = 3 and longest = 10, from "bias 0.125".
            for (std::size_t at = label.find("\\n");; at = label.find("\\n", start)) {
                longest = std::max(longest, (at == std::string::npos ? label.size() : at) - start);
                if (at == std::string::npos) {
                    break;
                }
                ++lines;
                // Skips both characters of the escape, the backslash and the n.
                start = at + 2;
            }
            // Graphviz gives node width and height in inches, 72 points each. Three lines at 10 pt
            // need 1.2 * 10 * 3 = 36 points, a height of 0.5.
            EXPECT_GE(std::stod(attribute(node, "height")) * 72.0, 1.2 * points * lines)
                << agnameof(node) << ": " << label;
            EXPECT_GE(std::stod(attribute(node, "width")) * 72.0, 0.5 * points * longest)
                << agnameof(node) << ": " << label;
            for (Agedge_t* edge = agfstout(g, node); edge != nullptr; edge = agnxtout(g, edge)) {
                // Edges without a number have no text whose size could matter.
                if (!attribute(edge, "label").empty()) {
                    EXPECT_GE(std::stod(attribute(edge, "fontsize")), kLeastPoints)
                        << agnameof(node) << "'s edge";
                }
            }
        }
        EXPECT_GT(nodes, 4) << "the inputs and the output at least";
    }
}

}  // namespace

}  // namespace lab
