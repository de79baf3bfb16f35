#include "lab/report/network/network_graph.h"

#include <graphviz/cgraph.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "game/sensor_names.h"
#include "lab/common/network_layout.h"
#include "lab/report/common/report_error.h"

namespace lab {
namespace {

constexpr int kGameInputs = game::SENSOR_COUNT;
// The play panel's colours: orange for a positive, blue for a negative weight.
constexpr const char* kPositive = "#e07b00";
constexpr const char* kNegative = "#2f6fd6";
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

std::string number(double value, const char* format = "%.3g") {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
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

std::string labelOf(const neat::Genome& genome, const LayoutNode& node) {
    if (node.kind == LayoutNode::Kind::Input) {
        return inputName(node.key) + (node.matters ? "" : "\\n(not used)");
    }
    return geneLabel(genome, genome.nodes.find(node.key)->second);
}

// A box that holds its label at kFontSize: DejaVu Sans averages under 0.62 em
// a character, and a line takes 1.2 em.
LayoutSize labelBox(const std::string& label) {
    const double em = std::stod(kFontSize);
    std::size_t longest = 0;
    std::size_t lines = 1;
    std::size_t start = 0;
    for (std::size_t at = label.find("\\n");; at = label.find("\\n", start)) {
        longest = std::max(longest, (at == std::string::npos ? label.size() : at) - start);
        if (at == std::string::npos) {
            break;
        }
        ++lines;
        start = at + 2;
    }
    return LayoutSize{longest * 0.62 * em + 16.0, lines * 1.2 * em + 10.0};
}

// In points: boxes sized for their labels, room between layers for the
// links to turn and for the weights written on them.
LayoutMetrics reportMetrics(const neat::Genome& genome) {
    LayoutMetrics metrics;
    metrics.nodeSize = [&genome](const LayoutNode& node) {
        return labelBox(labelOf(genome, node));
    };
    metrics.rowGap = 14.0;
    metrics.columnGap = 110.0;
    metrics.trackGap = 10.0;
    return metrics;
}

// The legend at the top: what colour and width mean, with sample lines
// of the lightest and heaviest weights, and what is left out.
void setLegend(Agraph_t* g, const neat::Genome& genome, double heaviest,
               const NetworkLayout& layout, bool numbered) {
    const int disabled = layout.disabledLinks;
    const auto sample = [](const char* colour, double share) {
        const int height = std::max(1, static_cast<int>(std::lround(edgeWidth(share) * 1.4)));
        return "<TD WIDTH=\"36\" HEIGHT=\"" + std::to_string(height) +
               "\" FIXEDSIZE=\"TRUE\" BGCOLOR=\"" + std::string(colour) + "\"></TD>";
    };
    const std::string fitness =
        genome.fitness ? number(*genome.fitness, "%.2f") : std::string("not evaluated");
    // Each row a table of its own, so that a sample stands right beside its
    // words whatever the width of the other rows.
    const auto row = [](const std::string& cells) {
        return "<TR><TD><TABLE BORDER=\"0\" CELLSPACING=\"4\" CELLPADDING=\"0\"><TR>" + cells +
               "</TR></TABLE></TD></TR>";
    };
    std::string html = "<TABLE BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\">";
    html +=
        row("<TD><B>Genome " + std::to_string(genome.key) + "</B>, fitness " + fitness + "</TD>");
    html += row("<TD>positive weight</TD>" + sample(kPositive, 0.1) + sample(kPositive, 1.0) +
                "<TD WIDTH=\"18\"> </TD><TD>negative weight</TD>" + sample(kNegative, 0.1) +
                sample(kNegative, 1.0) + "<TD WIDTH=\"18\"> </TD><TD>width: |weight|, widest " +
                number(heaviest) + "</TD>");
    html += row("<TD>" +
                std::string(numbered ? "" : "weights of all connections: the connection table; ") +
                std::to_string(disabled) + " disabled connection" + (disabled == 1 ? "" : "s") +
                " left out</TD>");
    html += row("<TD>grey: " + std::to_string(layout.deadNodes) + " hidden node" +
                (layout.deadNodes == 1 ? "" : "s") + " and " + std::to_string(layout.deadLinks) +
                " connection" + (layout.deadLinks == 1 ? "" : "s") +
                " that reach no output, and inputs nothing that matters reads</TD>");
    html += "</TABLE>";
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
        return game::SENSOR_NAMES[index];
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

    // Where everything stands comes from the layout the live panel draws too;
    // Graphviz only draws it (its own layered layout routes links between
    // nodes as it sees fit, and a straight one may pass right through a node).
    NetworkLayout layout;
    try {
        layout = layOutNetwork(genome, kGameInputs, reportMetrics(genome));
    } catch (const std::invalid_argument& error) {
        throw ReportError(error.what());
    }
    double heaviest = 0.0;
    for (const LayoutLink& link : layout.links) {
        heaviest = std::max(heaviest, std::fabs(link.weight));
    }
    const bool numbered = static_cast<int>(layout.links.size()) <= kMostNumberedEdges;

    agattr(g, AGRAPH, text("fontname"), text(kFont));
    agattr(g, AGRAPH, text("fontsize"), text(kFontSize));
    agattr(g, AGRAPH, text("pad"), text("0.2"));
    agattr(g, AGRAPH, text("labelloc"), text("t"));
    agattr(g, AGRAPH, text("splines"), text("true"));
    setLegend(g, genome, heaviest, layout, numbered);
    agattr(g, AGNODE, text("fontname"), text(kFont));
    agattr(g, AGNODE, text("fontsize"), text(kFontSize));
    agattr(g, AGNODE, text("shape"), text("box"));
    agattr(g, AGNODE, text("style"), text("rounded,filled"));
    agattr(g, AGNODE, text("fixedsize"), text("true"));
    agattr(g, AGEDGE, text("fontname"), text(kFont));
    agattr(g, AGEDGE, text("fontsize"), text(kEdgeFontSize));

    // Graphviz counts y upwards, in points.
    const auto point = [&layout](double x, double y) {
        return number(x, "%.2f") + "," + number(layout.height - y, "%.2f");
    };
    Agraph_t* inputRank = agsubg(g, text("inputs"), 1);
    Agraph_t* outputRank = agsubg(g, text("outputs"), 1);
    std::map<int, Agraph_t*> layers;
    std::vector<Agnode_t*> drawn;
    for (const LayoutNode& entry : layout.nodes) {
        Agraph_t* home = entry.kind == LayoutNode::Kind::Input    ? inputRank
                         : entry.kind == LayoutNode::Kind::Output ? outputRank
                                                                  : nullptr;
        if (home == nullptr) {
            if (layers.count(entry.layer) == 0) {
                layers[entry.layer] = agsubg(g, text("layer_" + std::to_string(entry.layer)), 1);
                set(layers[entry.layer], "rank", "same");
            }
            home = layers[entry.layer];
        }
        const bool input = entry.kind == LayoutNode::Kind::Input;
        Agnode_t* node =
            agnode(home, text(input ? inputNodeName(entry.key) : geneNodeName(entry.key)), 1);
        drawn.push_back(node);
        set(node, "label", labelOf(genome, entry));
        set(node, "pos", point(entry.x, entry.y) + "!");
        set(node, "width", number(entry.width / 72.0, "%.4f"));
        set(node, "height", number(entry.height / 72.0, "%.4f"));
        if (!entry.matters) {
            set(node, "fillcolor", "#f4f4f4");
            set(node, "color", "#b0b0b0");
            set(node, "fontcolor", "#909090");
        } else if (input) {
            set(node, "fillcolor", "#dbe9f6");
            set(node, "color", "#4a6f94");
        } else {
            const bool output = entry.kind == LayoutNode::Kind::Output;
            set(node, "fillcolor", output ? "#fde0c5" : "#eeeeee");
            set(node, "color", output ? "#b5651d" : "#707070");
        }
    }
    set(inputRank, "rank", "source");
    set(outputRank, "rank", "sink");

    for (const LayoutLink& link : layout.links) {
        Agedge_t* edge = agedge(g, drawn[link.from], drawn[link.to], nullptr, 1);
        const double share = heaviest > 0.0 ? std::fabs(link.weight) / heaviest : 0.0;
        set(edge, "penwidth", number(link.matters ? edgeWidth(share) : 0.8));
        set(edge, "arrowsize", number(0.5 + 0.3 * share));
        // Opaque: where one node's links run together they keep the colours
        // the legend shows instead of blending into others.
        const char* colour = !link.matters ? "#b0b0b0" : link.weight < 0.0 ? kNegative : kPositive;
        set(edge, "color", colour);
        set(edge, "fontcolor", colour);
        if (numbered) {
            set(edge, "label", number(link.weight));
        }
        // The route as a spline of straight pieces: each corner given three
        // times. Its last point is where the arrow's tip stands.
        std::string pos;
        const auto& route = link.route;
        const double arrow = 7.0;
        LayoutPoint end = route.back();
        end.x -= arrow;
        for (std::size_t i = 0; i + 1 < route.size(); ++i) {
            const LayoutPoint to = i + 2 == route.size() ? end : route[i + 1];
            if (i == 0) {
                pos += point(route[0].x, route[0].y);
            }
            pos += " " + point(route[i].x, route[i].y) + " " + point(to.x, to.y) + " " +
                   point(to.x, to.y);
        }
        set(edge, "pos", "e," + point(route.back().x, route.back().y) + " " + pos);
    }
    return graph;
}

}  // namespace lab
