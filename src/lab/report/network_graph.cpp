/*
 * Turns a genome into a directed Graphviz graph with labels, colours and widths set, but no
 * positions. A first pass over the connections gathers the inputs, the heaviest enabled weight and
 * the number of disabled connections, which the caption, input nodes and edge widths then need.
 * Nodes must exist before edges, because edges find their ends by the names the two node-name
 * helpers build. The graph belongs to a NetworkGraph throughout, so an exception also closes it.
 */
#include "lab/report/network_graph.h"

#include <graphviz/cgraph.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "lab/report/report_error.h"
#include "training/sensor_names.h"

namespace lab {
namespace {

constexpr int kGameInputs = SENSOR_COUNT;
// The caption in buildNetworkGraph names these colours in words, so a change here needs one there.
constexpr const char* kPositive = "#1f77b4";
constexpr const char* kNegative = "#d62728";
constexpr const char* kFont = "DejaVu Sans";

// Three significant digits: 0.12345 becomes "0.123" and 1234.5 becomes "1.23e+03".
std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3g", value);
    return buffer;
}

// cgraph takes its strings as char* but copies them.
char* text(const std::string& value) {
    return const_cast<char*>(value.c_str());
}

// Declares the attribute with an empty default if the graph lacks it, then sets it on this object,
// so label or color need no agattr first.
void set(void* object, const std::string& name, const std::string& value) {
    agsafeset(object, text(name), text(value), text(""));
}

// Input keys are negative, so -3 gives "input_3"; the prefix keeps it apart from gene 3, "node_3".
std::string inputNodeName(int key) {
    return "input_" + std::to_string(-key);
}

std::string geneNodeName(int key) {
    return "node_" + std::to_string(key);
}

// Keys below numOutputs are outputs, with 0 tested first: given two outputs, keys 0, 1 and 5 read
// "jump", "output 1" and "hidden 5". The doubled backslash leaves a literal \n for Graphviz to
// turn into a line break.
std::string geneLabel(const neat::Genome& genome, const neat::NodeGene& node) {
    std::string label = node.key == 0                  ? "jump"
                        : node.key < genome.numOutputs ? "output " + std::to_string(node.key)
                                                       : "hidden " + std::to_string(node.key);
    label += "\\n" + std::string(neat::activationName(node.activation));
    if (node.aggregation != neat::Aggregation::Sum) {
        label += std::string(" of ") + neat::aggregationName(node.aggregation);
    }
    label += "\\nbias " + number(node.bias);
    if (node.response != 1.0) {
        label += ", response " + number(node.response);
    }
    return label;
}

}  // namespace

void GraphCloser::operator()(Agraph_s* graph) const {
    agclose(graph);
}

// Key -1 maps to index 0 of SENSOR_NAMES; keys outside the table, zero and positive ones included,
// fall through to the numbered form.
std::string inputName(int inputKey) {
    const int index = -inputKey - 1;
    if (index >= 0 && index < kGameInputs) {
        return SENSOR_NAMES[index];
    }
    return "input " + std::to_string(-inputKey);
}

NetworkGraph buildNetworkGraph(const neat::Genome& genome) {
    Agdesc_t directed = Agdirected;
    NetworkGraph graph(agopen(text("network"), directed, nullptr));
    if (!graph) {
        throw ReportError("Graphviz could not create a graph");
    }
    Agraph_t* g = graph.get();

    std::set<int> inputs;
    std::set<int> usedInputs;
    // Each game input gets a node even when no connection mentions it.
    for (int k = 1; k <= kGameInputs; ++k) {
        inputs.insert(-k);
    }
    double heaviest = 0.0;
    int disabled = 0;
    for (const auto& [key, connection] : genome.connections) {
        if (key.input < 0) {
            // Done before the enabled test, so an input with only disabled connections still
            // appears, marked as not used.
            inputs.insert(key.input);
        }
        if (!connection.enabled) {
            ++disabled;
            continue;
        }
        if (key.input < 0) {
            usedInputs.insert(key.input);
        }
        // Only enabled weights count, so the widest drawn edge is always the heaviest one drawn.
        heaviest = std::max(heaviest, std::fabs(connection.weight));
    }

    // Ranks run left to right, which puts the source rank of the inputs at the left and the sink
    // rank of the outputs at the right.
    agattr(g, AGRAPH, text("rankdir"), text("LR"));
    agattr(g, AGRAPH, text("ranksep"), text("1.2"));
    agattr(g, AGRAPH, text("nodesep"), text("0.35"));
    agattr(g, AGRAPH, text("fontname"), text(kFont));
    // Stretched to fill the picture; its size is set when it is drawn.
    agattr(g, AGRAPH, text("ratio"), text("fill"));
    agattr(g, AGRAPH, text("labelloc"), text("t"));
    agattr(g, AGRAPH, text("label"),
           text("Genome " + std::to_string(genome.key) + ", fitness " +
                (genome.fitness ? number(*genome.fitness) : std::string("not evaluated")) +
                "\\nedge width: |weight|; blue: positive weight, red: negative weight; " +
                std::to_string(disabled) + " disabled connection" + (disabled == 1 ? "" : "s") +
                " left out"));
    // Defaults for all nodes and edges; the loops below set only what differs from one to another.
    agattr(g, AGNODE, text("fontname"), text(kFont));
    agattr(g, AGNODE, text("shape"), text("box"));
    agattr(g, AGNODE, text("style"), text("rounded,filled"));
    agattr(g, AGEDGE, text("fontname"), text(kFont));
    agattr(g, AGEDGE, text("fontsize"), text("10"));

    Agraph_t* inputRank = agsubg(g, text("inputs"), 1);
    set(inputRank, "rank", "source");
    // The set sorts ascending, so walking it backwards creates -1 first, then -2, and so on.
    for (auto it = inputs.rbegin(); it != inputs.rend(); ++it) {
        Agnode_t* node = agnode(inputRank, text(inputNodeName(*it)), 1);
        const bool used = usedInputs.count(*it) > 0;
        set(node, "label", inputName(*it) + (used ? "" : "\\n(not used)"));
        set(node, "fillcolor", used ? "#dbe9f6" : "#f4f4f4");
        set(node, "color", used ? "#4a6f94" : "#b0b0b0");
        set(node, "fontcolor", used ? "black" : "#909090");
    }
    Agraph_t* outputRank = agsubg(g, text("outputs"), 1);
    set(outputRank, "rank", "sink");
    // Hidden nodes go straight into the root graph, leaving their rank to the layout; outputs
    // share the sink subgraph.
    for (const auto& [key, gene] : genome.nodes) {
        const bool output = key < genome.numOutputs;
        Agnode_t* node = agnode(output ? outputRank : g, text(geneNodeName(key)), 1);
        set(node, "label", geneLabel(genome, gene));
        set(node, "fillcolor", output ? "#fde0c5" : "#eeeeee");
        set(node, "color", output ? "#b5651d" : "#707070");
    }

    for (const auto& [key, connection] : genome.connections) {
        if (!connection.enabled) {
            continue;
        }
        // The final 0 makes this a lookup only: an unknown key yields null and the error below,
        // where 1 would silently add an unlabelled node.
        Agnode_t* from =
            agnode(g, text(key.input < 0 ? inputNodeName(key.input) : geneNodeName(key.input)), 0);
        Agnode_t* to = agnode(g, text(geneNodeName(key.output)), 0);
        if (from == nullptr || to == nullptr) {
            throw ReportError("genome " + std::to_string(genome.key) + ": connection " +
                              std::to_string(key.input) + " -> " + std::to_string(key.output) +
                              " expected both ends to be nodes of the genome");
        }
        Agedge_t* edge = agedge(g, from, to, nullptr, 1);
        // Share of the heaviest weight, from 0 to 1; the test avoids dividing by zero when every
        // enabled weight is 0. With a heaviest of 4, a weight of -1 gives 0.25, so penwidth 2.1
        // and arrowsize 0.7.
        const double share = heaviest > 0.0 ? std::fabs(connection.weight) / heaviest : 0.0;
        set(edge, "penwidth", number(0.8 + 5.2 * share));
        set(edge, "arrowsize", number(0.6 + 0.4 * share));
        set(edge, "color", connection.weight < 0.0 ? kNegative : kPositive);
        set(edge, "fontcolor", connection.weight < 0.0 ? kNegative : kPositive);
        set(edge, "label", number(connection.weight));
    }
    return graph;
}

}  // namespace lab
