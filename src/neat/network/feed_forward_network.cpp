#include "neat/network/feed_forward_network.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>

namespace neat {

namespace {

std::string describe(const ConnectionKey& key) {
    return std::to_string(key.input) + " -> " + std::to_string(key.output);
}

// The nodes from which an output can be reached over enabled connections.
std::set<NodeKey> nodesFeedingOutputs(const Genome& genome, int numOutputs) {
    std::map<NodeKey, std::vector<NodeKey>> predecessors;
    for (const auto& [key, gene] : genome.connections) {
        if (gene.enabled) {
            predecessors[key.output].push_back(key.input);
        }
    }
    std::set<NodeKey> required;
    std::vector<NodeKey> pending;
    for (NodeKey output = 0; output < numOutputs; ++output) {
        required.insert(output);
        pending.push_back(output);
    }
    while (!pending.empty()) {
        NodeKey node = pending.back();
        pending.pop_back();
        for (NodeKey source : predecessors[node]) {
            if (source >= 0 && required.insert(source).second) {
                pending.push_back(source);
            }
        }
    }
    return required;
}

// Out of line, so that activate() builds no strings and saves no registers on
// its way.
[[noreturn, gnu::noinline]] void throwInputCount(std::size_t expected, std::size_t count) {
    throw std::invalid_argument("network: expected " + std::to_string(expected) +
                                " input values, got " + std::to_string(count));
}

}  // namespace

FeedForwardNetwork FeedForwardNetwork::create(const Genome& genome, const Config& config) {
    return create(genome, config.genome);
}

FeedForwardNetwork FeedForwardNetwork::create(const Genome& genome, const GenomeConfig& config) {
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
    const std::set<NodeKey> required = nodesFeedingOutputs(genome, numOutputs);

    // Incoming enabled connections of every required node, checked.
    std::map<NodeKey, std::vector<const ConnectionGene*>> incoming;
    for (NodeKey node : required) {
        if (genome.nodes.count(node) == 0) {
            throw std::invalid_argument("network: genome " + std::to_string(genome.key) +
                                        " has a connection from unknown node " +
                                        std::to_string(node));
        }
        incoming[node];
    }
    for (const auto& [key, gene] : genome.connections) {
        if (!gene.enabled || required.count(key.output) == 0) {
            continue;
        }
        if (key.input < -numInputs) {
            throw std::invalid_argument("network: genome " + std::to_string(genome.key) +
                                        ": connection " + describe(key) + " starts at input " +
                                        std::to_string(key.input) + ", but there are only " +
                                        std::to_string(numInputs) + " inputs");
        }
        incoming[key.output].push_back(&gene);
    }

    // Kahn's algorithm: a node is ready once all its required sources are placed.
    std::map<NodeKey, int> missing;
    std::map<NodeKey, std::vector<NodeKey>> successors;
    for (const auto& [node, links] : incoming) {
        missing[node] = 0;
        for (const ConnectionGene* link : links) {
            if (link->key.input >= 0) {
                ++missing[node];
                successors[link->key.input].push_back(node);
            }
        }
    }
    std::vector<NodeKey> order;
    for (const auto& [node, count] : missing) {
        if (count == 0) {
            order.push_back(node);
        }
    }
    for (std::size_t next = 0; next < order.size(); ++next) {
        for (NodeKey successor : successors[order[next]]) {
            if (--missing[successor] == 0) {
                order.push_back(successor);
            }
        }
    }
    if (order.size() != required.size()) {
        throw std::invalid_argument("network: genome " + std::to_string(genome.key) +
                                    " has a cycle among its enabled connections");
    }

    // A node's depth is one more than its deepest node source; nodes of equal
    // depth never feed each other, so sorting them by their functions keeps the
    // order topological and lets equal functions share a kernel call.
    std::map<NodeKey, int> depth;
    for (NodeKey node : order) {
        int deepest = -1;
        for (const ConnectionGene* link : incoming[node]) {
            if (link->key.input >= 0) {
                deepest = std::max(deepest, depth.at(link->key.input));
            }
        }
        depth[node] = deepest + 1;
    }
    const auto evaluatedBefore = [&](NodeKey a, NodeKey b) {
        const NodeGene& geneA = genome.nodes.at(a);
        const NodeGene& geneB = genome.nodes.at(b);
        return std::make_tuple(depth.at(a), geneA.aggregation, geneA.activation) <
               std::make_tuple(depth.at(b), geneB.aggregation, geneB.activation);
    };
    std::stable_sort(order.begin(), order.end(), evaluatedBefore);

    FeedForwardNetwork network;
    network.numInputs_ = static_cast<std::size_t>(numInputs);
    std::map<NodeKey, std::uint32_t> slot;
    for (int i = 0; i < numInputs; ++i) {
        slot[-1 - i] = static_cast<std::uint32_t>(i);
    }
    for (NodeKey node : order) {
        const auto index = static_cast<std::uint32_t>(slot.size());
        slot[node] = index;
    }
    network.values_.assign(slot.size(), 0.0);
    int runDepth = 0;
    for (NodeKey node : order) {
        const NodeGene& gene = genome.nodes.at(node);
        NodeSlot entry{
            gene.bias, gene.response,   static_cast<std::uint32_t>(network.links_.size()),
            0,         gene.activation, gene.aggregation};
        for (const ConnectionGene* link : incoming[node]) {
            const std::uint32_t source = slot.at(link->key.input);
            // Kahn's order places every source first: a later one would be read
            // before it is computed.
            assert(source < slot.at(node));
            network.links_.push_back(LinkSlot{link->weight, source});
        }
        entry.linkEnd = static_cast<std::uint32_t>(network.links_.size());
        const EvaluationKernel kernel = evaluationKernel(gene.aggregation, gene.activation);
        const auto position = static_cast<std::uint32_t>(network.nodes_.size());
        if (network.runs_.empty() || network.runs_.back().kernel != kernel ||
            depth.at(node) != runDepth) {
            runDepth = depth.at(node);
            network.runs_.push_back(Run{position, position, kernel});
        }
        ++network.runs_.back().end;
        network.nodes_.push_back(entry);
    }
    for (NodeKey output = 0; output < numOutputs; ++output) {
        network.outputIndices_.push_back(slot.at(output));
        assert(network.outputIndices_.back() < network.values_.size());
    }
    network.outputs_.assign(static_cast<std::size_t>(numOutputs), 0.0);
    network.groupNodes();
    return network;
}

void FeedForwardNetwork::groupNodes() {
    const EvaluationKernel sumSigmoid = evaluationKernel(Aggregation::Sum, Activation::Sigmoid);
    for (const Run& run : runs_) {
        if (run.kernel != sumSigmoid) {
            return;
        }
    }
    // Small networks, the game's among them, are bound by the latency of their
    // chain of sigmoids, which eight lanes lengthen (a slower division, a
    // gather); wide ones gain from the fewer groups.
    constexpr std::size_t kNodesForEightLanes = 16;
    const int lanes = std::min(laneWidth(), nodes_.size() >= kNodesForEightLanes ? 8 : 4);
    groupKernel_ = laneGroupKernel(lanes);
    const auto width = static_cast<std::size_t>(lanes);
    // With one kernel throughout, a run is a depth: any of its nodes may share
    // a group, and only nodes with as many inputs as each other do, so that no
    // lane does work its node would not.
    const auto firstNode = static_cast<std::uint32_t>(numInputs_);
    const auto addGroup = [this, firstNode](const std::vector<std::uint32_t>& members) {
        LaneGroup group{};
        const NodeSlot* lanes[kMaxLanes];
        for (std::size_t lane = 0; lane < kMaxLanes; ++lane) {
            const std::uint32_t node = members[std::min(lane, members.size() - 1)];
            lanes[lane] = &nodes_[node];
            group.bias[lane] = nodes_[node].bias;
            group.response[lane] = nodes_[node].response;
            group.target[lane] = firstNode + node;
        }
        group.nodes = static_cast<std::uint32_t>(members.size());
        group.contiguousTargets = true;
        for (std::size_t lane = 1; lane < members.size(); ++lane) {
            group.contiguousTargets = group.contiguousTargets && members[lane] == members[0] + lane;
        }
        group.stepCount = lanes[0]->linkEnd - lanes[0]->linkBegin;
        group.sharedSources = true;
        for (std::uint32_t i = 0; i < group.stepCount; ++i) {
            LaneStep step{};
            for (std::size_t lane = 0; lane < kMaxLanes; ++lane) {
                const LinkSlot& link = links_[lanes[lane]->linkBegin + i];
                step.weight[lane] = link.weight;
                step.source[lane] = link.source;
                group.sharedSources = group.sharedSources && link.source == step.source[0];
            }
            groupSteps_.push_back(step);
        }
        groups_.push_back(group);
    };
    for (const Run& run : runs_) {
        std::map<std::uint32_t, std::vector<std::uint32_t>> waiting;  // input count -> nodes
        for (std::uint32_t node = run.begin; node < run.end; ++node) {
            std::vector<std::uint32_t>& members =
                waiting[nodes_[node].linkEnd - nodes_[node].linkBegin];
            members.push_back(node);
            if (members.size() == width) {
                addGroup(members);
                members.clear();
            }
        }
        for (const auto& [inputs, members] : waiting) {
            if (!members.empty()) {
                addGroup(members);
            }
        }
    }
}

// Out of line, so that activate() keeps the short prologue the grouped
// evaluation needs.
[[gnu::noinline]] void FeedForwardNetwork::evaluateRuns(double* values) {
    double* nodeValues = values + numInputs_;
    const NodeSlot* nodes = nodes_.data();
    const LinkSlot* links = links_.data();
    for (const Run& run : runs_) {
        run.kernel(nodes + run.begin, nodes + run.end, links, values, nodeValues + run.begin);
    }
}

const std::vector<double>& FeedForwardNetwork::activate(const double* inputs, std::size_t count) {
    if (count != numInputs_) {
        throwInputCount(numInputs_, count);
    }
    double* values = values_.data();
    // A handful of inputs: a plain loop beats a call to memmove.
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = inputs[i];
    }
    if (groupKernel_ != nullptr) {
        groupKernel_(groups_.data(), groups_.data() + groups_.size(), groupSteps_.data(), values);
    } else {
        evaluateRuns(values);
    }
    double* outputs = outputs_.data();
    const std::size_t* outputIndices = outputIndices_.data();
    for (std::size_t i = 0, n = outputs_.size(); i < n; ++i) {
        outputs[i] = values[outputIndices[i]];
    }
    return outputs_;
}

}  // namespace neat
