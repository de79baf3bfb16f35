#include "neat/network/recurrent_network.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <stdexcept>
#include <string>
#include <tuple>

namespace neat {

namespace {

// Out of line, so that activate() builds no strings on its way.
[[noreturn, gnu::noinline]] void throwInputCount(std::size_t expected, std::size_t count) {
    throw std::invalid_argument("network: expected " + std::to_string(expected) +
                                " input values, got " + std::to_string(count));
}

[[noreturn]] void throwBadConnection(const Genome& genome, const ConnectionKey& key,
                                     const std::string& what) {
    throw std::invalid_argument("network: genome " + std::to_string(genome.key) + ": connection " +
                                std::to_string(key.input) + " -> " + std::to_string(key.output) +
                                " " + what);
}

constexpr std::ptrdiff_t kNoNode = -1;

// The genome's nodes by position, in key order, looked up once: a network is
// built for every evaluation, and walking the node map for each link would
// make building quadratic in the genome's size.
class NodeList {
  public:
    explicit NodeList(const Genome& genome) {
        keys_.reserve(genome.nodes.size());
        genes_.reserve(genome.nodes.size());
        for (const auto& [key, gene] : genome.nodes) {
            keys_.push_back(key);
            genes_.push_back(&gene);
        }
    }

    std::size_t size() const { return keys_.size(); }
    NodeKey keyAt(std::size_t position) const { return keys_[position]; }
    const NodeGene& geneAt(std::size_t position) const { return *genes_[position]; }

    // The position of the node `key`, or kNoNode.
    std::ptrdiff_t positionOf(NodeKey key) const {
        const auto found = std::lower_bound(keys_.begin(), keys_.end(), key);
        return found == keys_.end() || *found != key ? kNoNode
                                                     : std::distance(keys_.begin(), found);
    }

  private:
    std::vector<NodeKey> keys_;
    std::vector<const NodeGene*> genes_;
};

// An enabled connection, its ends as positions among the genome's nodes; the
// source is kNoNode for an input.
struct Edge {
    const ConnectionGene* gene;
    std::ptrdiff_t source;
    std::ptrdiff_t target;
};

// The enabled connections, each checked to join known nodes or inputs.
std::vector<Edge> enabledEdges(const Genome& genome, const NodeList& nodes, int numInputs) {
    std::vector<Edge> edges;
    for (const auto& [key, gene] : genome.connections) {
        if (!gene.enabled) {
            continue;
        }
        if (key.output < 0) {
            throwBadConnection(genome, key, "ends at an input");
        }
        const std::ptrdiff_t target = nodes.positionOf(key.output);
        if (target == kNoNode) {
            throwBadConnection(genome, key, "ends at unknown node " + std::to_string(key.output));
        }
        std::ptrdiff_t source = kNoNode;
        if (key.input < 0) {
            if (key.input < -numInputs) {
                throwBadConnection(genome, key,
                                   "starts at input " + std::to_string(key.input) +
                                       ", but there are only " + std::to_string(numInputs) +
                                       " inputs");
            }
        } else {
            source = nodes.positionOf(key.input);
            if (source == kNoNode) {
                throwBadConnection(genome, key,
                                   "starts at unknown node " + std::to_string(key.input));
            }
        }
        edges.push_back(Edge{&gene, source, target});
    }
    return edges;
}

// Each node's incoming edges, in connection-key order: edges
// incoming[begin[n]] ... incoming[begin[n + 1] - 1] end at node n.
struct Incoming {
    std::vector<std::size_t> begin;
    std::vector<std::size_t> incoming;

    Incoming(const std::vector<Edge>& edges, std::size_t nodeCount)
        : begin(nodeCount + 1, 0), incoming(edges.size()) {
        for (const Edge& edge : edges) {
            ++begin[static_cast<std::size_t>(edge.target) + 1];
        }
        std::partial_sum(begin.begin(), begin.end(), begin.begin());
        std::vector<std::size_t> filled(begin.begin(), begin.end() - 1);
        for (std::size_t i = 0; i < edges.size(); ++i) {
            incoming[filled[static_cast<std::size_t>(edges[i].target)]++] = i;
        }
    }
};

// Whether output 0 ... numOutputs-1 can be reached from each node over the
// edges, cycles included.
std::vector<bool> feedsAnOutput(const NodeList& nodes, int numOutputs,
                                const std::vector<Edge>& edges, const Incoming& in) {
    std::vector<bool> required(nodes.size(), false);
    std::vector<std::ptrdiff_t> pending;
    for (NodeKey output = 0; output < numOutputs; ++output) {
        const std::ptrdiff_t position = nodes.positionOf(output);
        required[static_cast<std::size_t>(position)] = true;
        pending.push_back(position);
    }
    while (!pending.empty()) {
        const auto node = static_cast<std::size_t>(pending.back());
        pending.pop_back();
        for (std::size_t i = in.begin[node]; i < in.begin[node + 1]; ++i) {
            const std::ptrdiff_t source = edges[in.incoming[i]].source;
            if (source != kNoNode && !required[static_cast<std::size_t>(source)]) {
                required[static_cast<std::size_t>(source)] = true;
                pending.push_back(source);
            }
        }
    }
    return required;
}

// The positions of the nodes that take part, in evaluation order: the
// outputs in key order, so that they lie side by side among the values, then
// the other required nodes by their functions, so that nodes of one kernel
// form one run.
std::vector<std::size_t> evaluationOrder(const NodeList& nodes, int numOutputs,
                                         const std::vector<bool>& required) {
    std::vector<std::size_t> order;
    for (NodeKey output = 0; output < numOutputs; ++output) {
        order.push_back(static_cast<std::size_t>(nodes.positionOf(output)));
    }
    std::vector<std::size_t> hidden;
    for (std::size_t position = 0; position < required.size(); ++position) {
        if (required[position] && nodes.keyAt(position) >= numOutputs) {
            hidden.push_back(position);
        }
    }
    std::stable_sort(hidden.begin(), hidden.end(), [&nodes](std::size_t a, std::size_t b) {
        const NodeGene& x = nodes.geneAt(a);
        const NodeGene& y = nodes.geneAt(b);
        return std::tie(x.aggregation, x.activation) < std::tie(y.aggregation, y.activation);
    });
    order.insert(order.end(), hidden.begin(), hidden.end());
    return order;
}

}  // namespace

RecurrentNetwork RecurrentNetwork::create(const Genome& genome, const Config& config) {
    return create(genome, config.genome);
}

RecurrentNetwork RecurrentNetwork::create(const Genome& genome, const GenomeConfig& config) {
    const int numInputs = config.numInputs;
    const int numOutputs = config.numOutputs;
    for (NodeKey output = 0; output < numOutputs; ++output) {
        if (genome.nodes.count(output) == 0) {
            throw std::invalid_argument("network: genome " + std::to_string(genome.key) +
                                        " lacks output node " + std::to_string(output));
        }
    }
    const NodeList nodes(genome);
    const std::vector<Edge> edges = enabledEdges(genome, nodes, numInputs);
    const Incoming in(edges, nodes.size());
    const std::vector<bool> required = feedsAnOutput(nodes, numOutputs, edges, in);
    const std::vector<std::size_t> order = evaluationOrder(nodes, numOutputs, required);

    std::vector<std::uint32_t> slot(nodes.size(), 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        slot[order[i]] = static_cast<std::uint32_t>(numInputs) + static_cast<std::uint32_t>(i);
    }

    RecurrentNetwork network;
    network.numInputs_ = static_cast<std::size_t>(numInputs);
    network.numOutputs_ = static_cast<std::size_t>(numOutputs);
    for (std::size_t position : order) {
        const NodeGene& node = nodes.geneAt(position);
        NodeSlot evaluated{
            node.bias, node.response,   static_cast<std::uint32_t>(network.links_.size()),
            0,         node.activation, node.aggregation};
        for (std::size_t i = in.begin[position]; i < in.begin[position + 1]; ++i) {
            const Edge& edge = edges[in.incoming[i]];
            const NodeKey from = edge.gene->key.input;
            const std::uint32_t source = edge.source == kNoNode
                                             ? static_cast<std::uint32_t>(-1 - from)
                                             : slot[static_cast<std::size_t>(edge.source)];
            network.links_.push_back(LinkSlot{edge.gene->weight, source});
        }
        evaluated.linkEnd = static_cast<std::uint32_t>(network.links_.size());
        network.nodes_.push_back(evaluated);
    }
    for (std::size_t i = 0; i < network.nodes_.size(); ++i) {
        const NodeSlot& node = network.nodes_[i];
        const EvaluationKernel kernel = evaluationKernel(node.aggregation, node.activation);
        const auto at = static_cast<std::uint32_t>(i);
        if (network.runs_.empty() || network.runs_.back().kernel != kernel) {
            network.runs_.push_back(NodeRun{at, at, kernel});
        }
        ++network.runs_.back().end;
    }
    const std::size_t valueCount = network.numInputs_ + network.nodes_.size();
    network.previous_.assign(valueCount, 0.0);
    network.next_.assign(valueCount, 0.0);
    return network;
}

void RecurrentNetwork::reset() {
    std::fill(previous_.begin(), previous_.end(), 0.0);
    std::fill(next_.begin(), next_.end(), 0.0);
}

NetworkOutputs RecurrentNetwork::activate(const double* inputs, std::size_t count) {
    if (count != numInputs_) {
        throwInputCount(numInputs_, count);
    }
    // Every node reads the values of the last activation and the new inputs
    // from `previous`, and is written to `next`: all nodes update at once,
    // whatever the order of the runs.
    double* previous = previous_.data();
    for (std::size_t i = 0; i < count; ++i) {
        previous[i] = inputs[i];
    }
    double* nodeValues = next_.data() + numInputs_;
    const NodeSlot* nodes = nodes_.data();
    const LinkSlot* links = links_.data();
    for (const NodeRun& run : runs_) {
        run.kernel(nodes + run.begin, nodes + run.end, links, previous, nodeValues + run.begin);
    }
    previous_.swap(next_);
    return NetworkOutputs(previous_.data() + numInputs_, numOutputs_);
}

}  // namespace neat
