#include <graphviz/cgraph.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "lab/report/input/run_files.h"
#include "lab/report/network/network_graph.h"

namespace {

std::string attribute(void* object, const char* name) {
    const char* value = agget(object, const_cast<char*>(name));
    return value == nullptr ? "" : value;
}

// What a drawn network shows, read back from the graph object.
struct Seen {
    std::map<std::string, std::string> labels;  // node name -> label
    std::map<std::pair<std::string, std::string>, Agedge_t*> edges;
};

Seen walk(const lab::NetworkGraph& graph) {
    Seen seen;
    Agraph_t* g = graph.get();
    for (Agnode_t* node = agfstnode(g); node != nullptr; node = agnxtnode(g, node)) {
        seen.labels[agnameof(node)] = attribute(node, "label");
        for (Agedge_t* edge = agfstout(g, node); edge != nullptr; edge = agnxtout(g, edge)) {
            seen.edges[{agnameof(agtail(edge)), agnameof(aghead(edge))}] = edge;
        }
    }
    EXPECT_EQ(agnnodes(g), static_cast<int>(seen.labels.size()));
    EXPECT_EQ(agnedges(g), static_cast<int>(seen.edges.size()));
    return seen;
}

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
    EXPECT_EQ(seen.labels, labels);

    std::set<std::pair<std::string, std::string>> edges;
    for (const auto& entry : seen.edges) {
        edges.insert(entry.first);
    }
    const std::set<std::pair<std::string, std::string>> enabled = {
        {"input_1", "node_0"}, {"input_2", "node_6"}, {"node_6", "node_0"}, {"input_4", "node_9"}};
    EXPECT_EQ(edges, enabled);
}

TEST(NetworkGraph, EdgesShowWeightAsWidthAndSignAsColour) {
    const neat::Genome genome = lab::parseChampion(kGenome, "g");
    const lab::NetworkGraph graph = lab::buildNetworkGraph(genome);
    const Seen seen = walk(graph);
    const auto edge = [&](const char* from, const char* to) { return seen.edges.at({from, to}); };
    const auto width = [&](const char* from, const char* to) {
        return std::stod(attribute(edge(from, to), "penwidth"));
    };
    // |-4| > |2| > |1| > |0.5|.
    EXPECT_GT(width("input_1", "node_0"), width("node_6", "node_0"));
    EXPECT_GT(width("node_6", "node_0"), width("input_2", "node_6"));
    EXPECT_GT(width("input_2", "node_6"), width("input_4", "node_9"));

    const std::string negative = attribute(edge("input_1", "node_0"), "color");
    const std::string positive = attribute(edge("node_6", "node_0"), "color");
    EXPECT_NE(negative, positive);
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
    EXPECT_EQ(seen.labels.at("input_6"), "input 6");
    EXPECT_EQ(seen.labels.at("node_1"), "output 1\\nsigmoid\\nbias 0");
    EXPECT_EQ(seen.labels.size(), 7u);  // four sensors, input 6, two outputs
    EXPECT_EQ(seen.edges.size(), 1u);
}

// A full 4-8-1 network, as the shipped configuration starts every genome.
std::string fullNetwork() {
    std::string text =
        "genome 3\nfitness 200\n"
        "node 0 output bias 1 response 1 activation sigmoid aggregation sum\n";
    for (int hidden = 1; hidden <= 8; ++hidden) {
        text += "node " + std::to_string(hidden) +
                " hidden bias 0.5 response 1 activation sigmoid aggregation sum\n";
    }
    for (int input = -4; input <= -1; ++input) {
        for (int hidden = 1; hidden <= 8; ++hidden) {
            text += "connection " + std::to_string(input) + " " + std::to_string(hidden) +
                    " weight " + std::to_string(input * hidden % 7 - 3) + " enabled\n";
        }
    }
    for (int hidden = 1; hidden <= 8; ++hidden) {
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
        ASSERT_FALSE(seen.edges.empty()) << c.name;
        for (const auto& [ends, edge] : seen.edges) {
            EXPECT_EQ(attribute(edge, "label").empty(), !c.numbered)
                << c.name << ": " << ends.first << " -> " << ends.second;
        }
        const std::string legend = attribute(graph.get(), "label");
        EXPECT_TRUE(aghtmlstr(agget(graph.get(), const_cast<char*>("label")))) << c.name;
        EXPECT_NE(legend.find("positive weight"), std::string::npos) << c.name;
        EXPECT_NE(legend.find("negative weight"), std::string::npos) << c.name;
    }
}

// Hidden nodes stand in layers: each one column after the deepest node it
// reads, so the picture reads from the inputs through the layers to the
// output.
TEST(NetworkGraph, HiddenNodesStandInLayersByDepth) {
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
        Agraph_t* sub = agsubg(g, const_cast<char*>(layer.c_str()), 0);
        ASSERT_NE(sub, nullptr) << layer;
        EXPECT_EQ(attribute(sub, "rank"), "same") << layer;
        std::set<std::string> found;
        for (Agnode_t* node = agfstnode(sub); node != nullptr; node = agnxtnode(sub, node)) {
            found.insert(agnameof(node));
        }
        EXPECT_EQ(found, members) << layer;
    }
}

}  // namespace
