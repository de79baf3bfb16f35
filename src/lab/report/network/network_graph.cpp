#include "lab/report/network/network_graph.h"

#include <graphviz/cgraph.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "game/sensor_names.h"
#include "lab/report/common/report_error.h"

namespace lab {
namespace {

constexpr int kGameInputs = SENSOR_COUNT;
constexpr const char* kPositive = "#1f77b4";
constexpr const char* kNegative = "#d62728";
constexpr const char* kFont = "DejaVu Sans";
constexpr const char* kFontSize = "14";
constexpr const char* kEdgeFontSize = "12";
// Up to this many drawn connections each carries its weight as a number;
// beyond, the numbers would cover one another, and width and colour (with
// the legend) tell the weights apart while the page's table lists them.
constexpr int kMostNumberedEdges = 12;

double edgeWidth(double share) {
    return 0.8 + 5.2 * share;
}

std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3g", value);
    return buffer;
}

// cgraph takes its strings as char* but copies them.
char* text(const std::string& value) {
    return const_cast<char*>(value.c_str());
}

void set(void* object, const std::string& name, const std::string& value) {
    agsafeset(object, text(name), text(value), text(""));
}

std::string inputNodeName(int key) {
    return "input_" + std::to_string(-key);
}

std::string geneNodeName(int key) {
    return "node_" + std::to_string(key);
}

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

// Each hidden node's column: one more than the deepest node it reads over
// an enabled connection, inputs being column 0. Nodes on a cycle (genomes
// of recurrent configurations) keep the column they had when the cycle was
// met.
std::map<int, int> hiddenDepths(const neat::Genome& genome) {
    std::map<int, std::vector<int>> sources;
    for (const auto& [key, connection] : genome.connections) {
        if (connection.enabled && key.input >= 0) {
            sources[key.output].push_back(key.input);
        }
    }
    std::map<int, int> depths;
    std::set<int> open;
    std::function<int(int)> depthOf = [&](int key) {
        const auto known = depths.find(key);
        if (known != depths.end()) {
            return known->second;
        }
        if (!open.insert(key).second) {
            return 1;
        }
        int depth = 1;
        for (int source : sources[key]) {
            if (source >= genome.numOutputs) {
                depth = std::max(depth, depthOf(source) + 1);
            }
        }
        open.erase(key);
        depths[key] = depth;
        return depth;
    };
    for (const auto& entry : genome.nodes) {
        if (entry.first >= genome.numOutputs) {
            depthOf(entry.first);
        }
    }
    return depths;
}

// The legend at the top: what colour and width mean, with sample lines
// of the lightest and heaviest weights, and what is left out.
void setLegend(Agraph_t* g, const neat::Genome& genome, double heaviest, int disabled,
               bool numbered) {
    const auto sample = [](const char* colour, double share) {
        const int height = std::max(1, static_cast<int>(std::lround(edgeWidth(share) * 1.4)));
        return "<TD WIDTH=\"36\" HEIGHT=\"" + std::to_string(height) +
               "\" FIXEDSIZE=\"TRUE\" BGCOLOR=\"" + std::string(colour) + "\"></TD>";
    };
    const std::string fitness =
        genome.fitness ? number(*genome.fitness) : std::string("not evaluated");
    std::string html = "<TABLE BORDER=\"0\" CELLSPACING=\"4\" CELLPADDING=\"0\">";
    html += "<TR><TD COLSPAN=\"9\"><B>Genome " + std::to_string(genome.key) + "</B>, fitness " +
            fitness + "</TD></TR>";
    html += "<TR><TD>positive weight</TD>" + sample(kPositive, 0.1) + sample(kPositive, 1.0) +
            "<TD> </TD><TD>negative weight</TD>" + sample(kNegative, 0.1) + sample(kNegative, 1.0) +
            "<TD> </TD><TD>width: |weight|, widest " + number(heaviest) + "</TD></TR>";
    html += "<TR><TD COLSPAN=\"9\">" +
            std::string(numbered ? "" : "weights of all connections: the connection table; ") +
            std::to_string(disabled) + " disabled connection" + (disabled == 1 ? "" : "s") +
            " left out</TD></TR></TABLE>";
    // An HTML-like label: Graphviz draws its table cells as the sample lines.
    Agsym_t* attribute = agattr(g, AGRAPH, text("label"), text(""));
    char* label = agstrdup_html(g, text(html));
    agxset(g, attribute, label);
    agstrfree(g, label);
}

}  // namespace

void GraphCloser::operator()(Agraph_s* graph) const {
    agclose(graph);
}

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
    for (int k = 1; k <= kGameInputs; ++k) {
        inputs.insert(-k);
    }
    double heaviest = 0.0;
    int disabled = 0;
    int enabled = 0;
    for (const auto& [key, connection] : genome.connections) {
        if (key.input < 0) {
            inputs.insert(key.input);
        }
        if (!connection.enabled) {
            ++disabled;
            continue;
        }
        ++enabled;
        if (key.input < 0) {
            usedInputs.insert(key.input);
        }
        heaviest = std::max(heaviest, std::fabs(connection.weight));
    }
    const bool numbered = enabled <= kMostNumberedEdges;

    agattr(g, AGRAPH, text("rankdir"), text("LR"));
    agattr(g, AGRAPH, text("ranksep"), text(numbered ? "1.6" : "2.2"));
    agattr(g, AGRAPH, text("nodesep"), text("0.18"));
    agattr(g, AGRAPH, text("fontname"), text(kFont));
    agattr(g, AGRAPH, text("fontsize"), text(kFontSize));
    agattr(g, AGRAPH, text("pad"), text("0.2"));
    agattr(g, AGRAPH, text("labelloc"), text("t"));
    setLegend(g, genome, heaviest, disabled, numbered);
    agattr(g, AGNODE, text("fontname"), text(kFont));
    agattr(g, AGNODE, text("fontsize"), text(kFontSize));
    agattr(g, AGNODE, text("shape"), text("box"));
    agattr(g, AGNODE, text("style"), text("rounded,filled"));
    agattr(g, AGNODE, text("margin"), text("0.08,0.03"));
    agattr(g, AGEDGE, text("fontname"), text(kFont));
    agattr(g, AGEDGE, text("fontsize"), text(kEdgeFontSize));

    Agraph_t* inputRank = agsubg(g, text("inputs"), 1);
    set(inputRank, "rank", "source");
    for (auto it = inputs.rbegin(); it != inputs.rend(); ++it) {
        Agnode_t* node = agnode(inputRank, text(inputNodeName(*it)), 1);
        const bool used = usedInputs.count(*it) > 0;
        set(node, "label", inputName(*it) + (used ? "" : "\\n(not used)"));
        set(node, "fillcolor", used ? "#dbe9f6" : "#f4f4f4");
        set(node, "color", used ? "#4a6f94" : "#b0b0b0");
        set(node, "fontcolor", used ? "black" : "#909090");
    }
    // Hidden nodes stand in columns by depth, so that the picture reads in
    // layers from the inputs to the output.
    const std::map<int, int> depths = hiddenDepths(genome);
    std::map<int, Agraph_t*> layers;
    Agraph_t* outputRank = agsubg(g, text("outputs"), 1);
    set(outputRank, "rank", "sink");
    for (const auto& [key, gene] : genome.nodes) {
        const bool output = key < genome.numOutputs;
        Agraph_t* home = output ? outputRank : g;
        if (!output) {
            const int depth = depths.at(key);
            if (layers.count(depth) == 0) {
                layers[depth] = agsubg(g, text("layer_" + std::to_string(depth)), 1);
                set(layers[depth], "rank", "same");
            }
            home = layers[depth];
        }
        Agnode_t* node = agnode(home, text(geneNodeName(key)), 1);
        set(node, "label", geneLabel(genome, gene));
        set(node, "fillcolor", output ? "#fde0c5" : "#eeeeee");
        set(node, "color", output ? "#b5651d" : "#707070");
    }

    for (const auto& [key, connection] : genome.connections) {
        if (!connection.enabled) {
            continue;
        }
        Agnode_t* from =
            agnode(g, text(key.input < 0 ? inputNodeName(key.input) : geneNodeName(key.input)), 0);
        Agnode_t* to = agnode(g, text(geneNodeName(key.output)), 0);
        if (from == nullptr || to == nullptr) {
            throw ReportError("genome " + std::to_string(genome.key) + ": connection " +
                              std::to_string(key.input) + " -> " + std::to_string(key.output) +
                              " expected both ends to be nodes of the genome");
        }
        Agedge_t* edge = agedge(g, from, to, nullptr, 1);
        const double share = heaviest > 0.0 ? std::fabs(connection.weight) / heaviest : 0.0;
        set(edge, "penwidth", number(edgeWidth(share)));
        set(edge, "arrowsize", number(0.5 + 0.3 * share));
        // Translucent, so that crossing connections stay apart.
        set(edge, "color", std::string(connection.weight < 0.0 ? kNegative : kPositive) + "c0");
        set(edge, "fontcolor", connection.weight < 0.0 ? kNegative : kPositive);
        if (numbered) {
            set(edge, "label", number(connection.weight));
        }
    }
    return graph;
}

}  // namespace lab
