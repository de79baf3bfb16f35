#include "neat/network/network_plan.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>

#include "neat/genome/connection_graph.h"

namespace neat {

namespace {

std::string describe(const ConnectionKey& key) {
    return std::to_string(key.input) + " -> " + std::to_string(key.output);
}

// A genome node while its network is planned.
struct BuildNode {
    NodeKey key;
    const NodeGene* gene;
    // Its enabled incoming connections: entries [incomingBegin, incomingEnd)
    // of the incoming list.
    std::uint32_t incomingBegin = 0;
    std::uint32_t incomingEnd = 0;
    // Its first enabled outgoing connection, when it has one.
    std::uint32_t outgoingBegin = 0;
    bool required = false;  // some output can be reached from it
    int missing = 0;        // node sources not yet placed in order
    int depth = 0;
    std::uint32_t slot = 0;  // in the network's values
};

// An enabled connection while its network is planned, with the positions of
// its nodes among the genome's nodes; -1 for an input or an unknown node.
struct BuildLink {
    const ConnectionGene* gene;
    std::ptrdiff_t source;
    std::ptrdiff_t target;
};

// The working lists of one plan. A program plans thousands of networks per
// generation, so the walks use flat arrays indexed by each node's position
// in the genome (its rank by key) rather than maps keyed by node: a handful
// of allocations per network instead of dozens. The lists live as long as
// the thread and keep their storage, so that planning allocates only what
// the plan keeps.
struct Graph {
    std::vector<BuildNode> nodes;
    std::vector<BuildLink> links;         // the enabled connections, in key order
    std::vector<std::uint32_t> incoming;  // by target, indices into links
    std::vector<std::ptrdiff_t> pending;
    std::vector<std::size_t> order;  // the required nodes, in evaluation order

    std::ptrdiff_t indexOf(NodeKey key) const {
        const auto found = std::lower_bound(
            nodes.begin(), nodes.end(), key,
            [](const BuildNode& node, NodeKey wanted) { return node.key < wanted; });
        return found != nodes.end() && found->key == key ? found - nodes.begin() : -1;
    }
};

// A connection from a node the genome lacks: the error names the lowest
// such node from which an output can be reached, found by the slower walk
// that passes through unknown nodes too.
[[noreturn, gnu::noinline]] void throwUnknownSource(const Genome& genome, int numOutputs) {
    for (NodeKey node : nodesFeedingOutputs(genome.connections, numOutputs)) {
        if (genome.nodes.count(node) == 0) {
            throw std::invalid_argument("network: genome " + std::to_string(genome.key) +
                                        " has a connection from unknown node " +
                                        std::to_string(node));
        }
    }
    throw std::logic_error("network: no unknown node feeds an output");
}

// The genome's nodes, its enabled connections in key order (so by source,
// then by target), and each target's incoming ones in that order.
void readGraph(const Genome& genome, Graph& graph) {
    std::vector<BuildNode>& build = graph.nodes;
    build.clear();
    for (const auto& [key, gene] : genome.nodes) {
        build.push_back(BuildNode{key, &gene});
    }
    std::vector<BuildLink>& enabled = graph.links;
    enabled.clear();
    for (const auto& [key, gene] : genome.connections) {
        if (gene.enabled) {
            enabled.push_back(
                BuildLink{&gene, graph.indexOf(key.input), graph.indexOf(key.output)});
        }
    }
    for (const BuildLink& link : enabled) {
        if (link.target >= 0) {
            ++build[static_cast<std::size_t>(link.target)].incomingEnd;
        }
    }
    std::uint32_t offset = 0;
    for (BuildNode& node : build) {
        node.incomingBegin = offset;
        offset += node.incomingEnd;
        node.incomingEnd = node.incomingBegin;
    }
    graph.incoming.assign(offset, 0);
    for (std::size_t i = 0; i < enabled.size(); ++i) {
        if (enabled[i].target >= 0) {
            graph.incoming[build[static_cast<std::size_t>(enabled[i].target)].incomingEnd++] =
                static_cast<std::uint32_t>(i);
        }
    }
}

// Marks the nodes from which an output can be reached over enabled
// connections and returns how many there are; checks that every
// connection into them starts at a known node or input.
std::size_t markRequired(const Genome& genome, int numInputs, int numOutputs, Graph& graph) {
    std::vector<BuildNode>& build = graph.nodes;
    const std::vector<BuildLink>& enabled = graph.links;
    std::vector<std::ptrdiff_t>& pending = graph.pending;
    pending.clear();
    std::size_t requiredCount = 0;
    for (NodeKey output = 0; output < numOutputs; ++output) {
        const std::ptrdiff_t index = graph.indexOf(output);
        build[static_cast<std::size_t>(index)].required = true;
        ++requiredCount;
        pending.push_back(index);
    }
    while (!pending.empty()) {
        const BuildNode& node = build[static_cast<std::size_t>(pending.back())];
        pending.pop_back();
        for (std::uint32_t i = node.incomingBegin; i < node.incomingEnd; ++i) {
            const BuildLink& link = enabled[graph.incoming[i]];
            if (link.gene->key.input < 0) {
                continue;
            }
            if (link.source < 0) {
                throwUnknownSource(genome, numOutputs);
            }
            BuildNode& source = build[static_cast<std::size_t>(link.source)];
            if (!source.required) {
                source.required = true;
                ++requiredCount;
                pending.push_back(link.source);
            }
        }
    }
    for (const BuildLink& link : enabled) {
        const ConnectionKey& key = link.gene->key;
        if (link.target >= 0 && build[static_cast<std::size_t>(link.target)].required &&
            key.input < -numInputs) {
            throw std::invalid_argument("network: genome " + std::to_string(genome.key) +
                                        ": connection " + describe(key) + " starts at input " +
                                        std::to_string(key.input) + ", but there are only " +
                                        std::to_string(numInputs) + " inputs");
        }
    }
    return requiredCount;
}

// Kahn's algorithm: a node is ready once all its required sources are
// placed. A node's successors are the required targets of its enabled
// connections, which follow each other in key order. Then a node's depth is
// one more than its deepest node source; nodes of equal depth never feed
// each other, so sorting them by their functions keeps the order topological
// and lets equal functions share a kernel call.
void orderRequired(const Genome& genome, std::size_t requiredCount, Graph& graph) {
    std::vector<BuildNode>& build = graph.nodes;
    const std::vector<BuildLink>& enabled = graph.links;
    for (BuildNode& node : build) {
        if (!node.required) {
            continue;
        }
        for (std::uint32_t i = node.incomingBegin; i < node.incomingEnd; ++i) {
            if (enabled[graph.incoming[i]].gene->key.input >= 0) {
                ++node.missing;
            }
        }
    }
    for (std::size_t i = enabled.size(); i-- > 0;) {
        if (enabled[i].source >= 0) {
            build[static_cast<std::size_t>(enabled[i].source)].outgoingBegin =
                static_cast<std::uint32_t>(i);
        }
    }
    std::vector<std::size_t>& order = graph.order;
    order.clear();
    for (std::size_t index = 0; index < build.size(); ++index) {
        if (build[index].required && build[index].missing == 0) {
            order.push_back(index);
        }
    }
    for (std::size_t next = 0; next < order.size(); ++next) {
        const std::ptrdiff_t placed = static_cast<std::ptrdiff_t>(order[next]);
        for (std::size_t i = build[order[next]].outgoingBegin;
             i < enabled.size() && enabled[i].source == placed; ++i) {
            if (enabled[i].target < 0) {
                continue;
            }
            BuildNode& successor = build[static_cast<std::size_t>(enabled[i].target)];
            if (successor.required && --successor.missing == 0) {
                order.push_back(static_cast<std::size_t>(enabled[i].target));
            }
        }
    }
    if (order.size() != requiredCount) {
        throw std::invalid_argument("network: genome " + std::to_string(genome.key) +
                                    " has a cycle among its enabled connections");
    }

    for (std::size_t index : order) {
        BuildNode& node = build[index];
        int deepest = -1;
        for (std::uint32_t i = node.incomingBegin; i < node.incomingEnd; ++i) {
            const BuildLink& link = enabled[graph.incoming[i]];
            if (link.gene->key.input >= 0) {
                deepest = std::max(deepest, build[static_cast<std::size_t>(link.source)].depth);
            }
        }
        node.depth = deepest + 1;
    }
    const auto evaluatedBefore = [&build](std::size_t a, std::size_t b) {
        const BuildNode& nodeA = build[a];
        const BuildNode& nodeB = build[b];
        return std::make_tuple(nodeA.depth, nodeA.gene->aggregation, nodeA.gene->activation) <
               std::make_tuple(nodeB.depth, nodeB.gene->aggregation, nodeB.gene->activation);
    };
    // Often in order already; stable_sort would still take a buffer.
    if (!std::is_sorted(order.begin(), order.end(), evaluatedBefore)) {
        std::stable_sort(order.begin(), order.end(), evaluatedBefore);
    }
}

// The ordered nodes as the plan's flat arrays: the inputs -1 ... -numInputs
// first among the values, then the nodes in order.
void layOut(int numInputs, int numOutputs, Graph& graph, NetworkPlan& plan) {
    std::vector<BuildNode>& build = graph.nodes;
    const std::vector<std::size_t>& order = graph.order;
    for (std::size_t position = 0; position < order.size(); ++position) {
        build[order[position]].slot = static_cast<std::uint32_t>(numInputs + position);
    }
    const auto slotOf = [&build](const BuildLink& link) {
        return link.gene->key.input < 0 ? static_cast<std::uint32_t>(-1 - link.gene->key.input)
                                        : build[static_cast<std::size_t>(link.source)].slot;
    };
    for (std::size_t index : order) {
        const BuildNode& node = build[index];
        const NodeGene& gene = *node.gene;
        NodeSlot entry{gene.bias, gene.response,   static_cast<std::uint32_t>(plan.links.size()),
                       0,         gene.activation, gene.aggregation};
        for (std::uint32_t i = node.incomingBegin; i < node.incomingEnd; ++i) {
            const BuildLink& link = graph.links[graph.incoming[i]];
            const std::uint32_t source = slotOf(link);
            // Kahn's order places every source first: a later one would be read
            // before it is computed.
            assert(source < node.slot);
            plan.links.push_back(LinkSlot{link.gene->weight, source});
        }
        entry.linkEnd = static_cast<std::uint32_t>(plan.links.size());
        plan.nodes.push_back(entry);
        plan.depths.push_back(node.depth);
        plan.keys.push_back(node.key);
    }
    for (NodeKey output = 0; output < numOutputs; ++output) {
        plan.outputIndices.push_back(build[static_cast<std::size_t>(graph.indexOf(output))].slot);
        assert(plan.outputIndices.back() < static_cast<std::size_t>(numInputs) + order.size());
    }
}

// Without an enabled connection the outputs are the only nodes, and none
// depends on the inputs.
void planUnconnected(const Genome& genome, int numInputs, int numOutputs, NetworkPlan& plan) {
    const auto firstOutput = static_cast<std::uint32_t>(numInputs);
    for (NodeKey output = 0; output < numOutputs; ++output) {
        const NodeGene& gene = genome.nodes.find(output)->second;
        plan.nodes.push_back(
            NodeSlot{gene.bias, gene.response, 0, 0, gene.activation, gene.aggregation});
        plan.depths.push_back(0);
        plan.keys.push_back(output);
        plan.outputIndices.push_back(firstOutput + static_cast<std::uint32_t>(output));
    }
}

}  // namespace

void NetworkPlan::clear() {
    numInputs = 0;
    connected = false;
    nodes.clear();
    links.clear();
    depths.clear();
    keys.clear();
    outputIndices.clear();
}

void planNetwork(const Genome& genome, const GenomeConfig& config, NetworkPlan& plan) {
    plan.clear();
    const int numInputs = config.numInputs;
    const int numOutputs = config.numOutputs;
    if (numInputs < 0 || numOutputs < 1) {
        throw std::invalid_argument("network: the configuration needs at least one output and " +
                                    std::string("no negative number of inputs"));
    }
    for (NodeKey output = 0; output < numOutputs; ++output) {
        if (genome.nodes.count(output) == 0) {
            throw std::invalid_argument("network: genome " + std::to_string(genome.key) +
                                        " lacks output node " + std::to_string(output));
        }
    }
    plan.numInputs = static_cast<std::size_t>(numInputs);
    plan.connected = std::any_of(genome.connections.begin(), genome.connections.end(),
                                 [](const auto& entry) { return entry.second.enabled; });
    if (!plan.connected) {
        planUnconnected(genome, numInputs, numOutputs, plan);
        return;
    }
    thread_local Graph graph;
    readGraph(genome, graph);
    const std::size_t requiredCount = markRequired(genome, numInputs, numOutputs, graph);
    orderRequired(genome, requiredCount, graph);
    layOut(numInputs, numOutputs, graph, plan);
}

bool sameShape(const NetworkPlan& a, const NetworkPlan& b) {
    if (a.numInputs != b.numInputs || a.connected != b.connected ||
        a.nodes.size() != b.nodes.size() || a.links.size() != b.links.size() ||
        a.outputIndices != b.outputIndices) {
        return false;
    }
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
        const NodeSlot& x = a.nodes[i];
        const NodeSlot& y = b.nodes[i];
        if (x.linkBegin != y.linkBegin || x.linkEnd != y.linkEnd || x.activation != y.activation ||
            x.aggregation != y.aggregation) {
            return false;
        }
    }
    for (std::size_t i = 0; i < a.links.size(); ++i) {
        if (a.links[i].source != b.links[i].source) {
            return false;
        }
    }
    return true;
}

std::size_t shapeHash(const NetworkPlan& plan) {
    std::size_t hash = plan.numInputs * 31 + plan.nodes.size();
    const auto mix = [&hash](std::size_t value) {
        hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    };
    for (const NodeSlot& node : plan.nodes) {
        mix(node.linkEnd);
        mix(static_cast<std::size_t>(node.activation) * 8 +
            static_cast<std::size_t>(node.aggregation));
    }
    for (const LinkSlot& link : plan.links) {
        mix(link.source);
    }
    for (const std::uint32_t index : plan.outputIndices) {
        mix(index);
    }
    return hash;
}

}  // namespace neat
