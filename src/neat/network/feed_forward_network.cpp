#include "neat/network/feed_forward_network.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>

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

// A genome node while its network is built.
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

// An enabled connection while its network is built, with the positions of
// its nodes among the genome's nodes; -1 for an input or an unknown node.
struct BuildLink {
    const ConnectionGene* gene;
    std::ptrdiff_t source;
    std::ptrdiff_t target;
};

// The working lists of one build.
struct BuildLists {
    std::vector<BuildNode> nodes;
    std::vector<BuildLink> links;
    std::vector<std::uint32_t> incoming;  // by target, indices into links
    std::vector<std::ptrdiff_t> pending;
    std::vector<std::size_t> order;
};

// A connection from a node the genome lacks: the error names the lowest
// such node from which an output can be reached, found by the slower walk
// that passes through unknown nodes too.
[[noreturn, gnu::noinline]] void throwUnknownSource(const Genome& genome, int numOutputs) {
    for (NodeKey node : nodesFeedingOutputs(genome, numOutputs)) {
        if (genome.nodes.count(node) == 0) {
            throw std::invalid_argument("network: genome " + std::to_string(genome.key) +
                                        " has a connection from unknown node " +
                                        std::to_string(node));
        }
    }
    throw std::logic_error("network: no unknown node feeds an output");
}

// Out of line, so that activate() builds no strings and saves no registers on
// its way.
[[noreturn, gnu::noinline]] void throwInputCount(std::size_t expected, std::size_t count) {
    throw std::invalid_argument("network: expected " + std::to_string(expected) +
                                " input values, got " + std::to_string(count));
}

}  // namespace

struct FeedForwardNetwork::Parts {
    std::vector<NodeSlot> nodes;
    std::vector<LinkSlot> links;
    std::vector<Run> runs;
    std::vector<LaneGroup> groups;
    std::vector<LaneStep> steps;
    std::vector<std::uint32_t> outputIndices;

    void clear() {
        nodes.clear();
        links.clear();
        runs.clear();
        groups.clear();
        steps.clear();
        outputIndices.clear();
    }
};

FeedForwardNetwork FeedForwardNetwork::create(const Genome& genome, const Config& config) {
    return create(genome, config.genome);
}

FeedForwardNetwork FeedForwardNetwork::create(const Genome& genome, const GenomeConfig& config) {
    return build(genome, config, nullptr);
}

std::vector<NodeKey> FeedForwardNetwork::valueKeys(const Genome& genome,
                                                   const GenomeConfig& config) {
    std::vector<NodeKey> keys;
    build(genome, config, &keys);
    return keys;
}

FeedForwardNetwork FeedForwardNetwork::build(const Genome& genome, const GenomeConfig& config,
                                             std::vector<NodeKey>* valueKeys) {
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
    const bool connected = std::any_of(genome.connections.begin(), genome.connections.end(),
                                       [](const auto& entry) { return entry.second.enabled; });
    if (valueKeys != nullptr) {
        valueKeys->clear();
        for (int input = 1; input <= numInputs; ++input) {
            valueKeys->push_back(-input);
        }
    }
    if (!connected) {
        if (valueKeys != nullptr) {
            for (NodeKey output = 0; output < numOutputs; ++output) {
                valueKeys->push_back(output);
            }
        }
        return createUnconnected(genome, numInputs, numOutputs);
    }

    // A program builds thousands of networks per generation, so the walks
    // below use flat arrays indexed by each node's position in the genome
    // (its rank by key) rather than maps keyed by node: a handful of
    // allocations per network instead of dozens.
    // The working lists live as long as the thread and keep their storage,
    // so that building a network allocates only what the network keeps.
    thread_local BuildLists lists;
    std::vector<BuildNode>& build = lists.nodes;
    build.clear();
    for (const auto& [key, gene] : genome.nodes) {
        build.push_back(BuildNode{key, &gene});
    }
    const auto indexOf = [&build](NodeKey key) {
        const auto found = std::lower_bound(
            build.begin(), build.end(), key,
            [](const BuildNode& node, NodeKey wanted) { return node.key < wanted; });
        return found != build.end() && found->key == key ? found - build.begin() : -1;
    };

    // The enabled connections in key order (so by source, then by target),
    // and each target's incoming ones in that order.
    std::vector<BuildLink>& enabled = lists.links;
    enabled.clear();
    for (const auto& [key, gene] : genome.connections) {
        if (gene.enabled) {
            enabled.push_back(BuildLink{&gene, indexOf(key.input), indexOf(key.output)});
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
    std::vector<std::uint32_t>& incoming = lists.incoming;
    incoming.assign(offset, 0);
    for (std::size_t i = 0; i < enabled.size(); ++i) {
        if (enabled[i].target >= 0) {
            incoming[build[static_cast<std::size_t>(enabled[i].target)].incomingEnd++] =
                static_cast<std::uint32_t>(i);
        }
    }

    // The nodes from which an output can be reached over enabled connections.
    std::vector<std::ptrdiff_t>& pending = lists.pending;
    pending.clear();
    std::size_t requiredCount = 0;
    for (NodeKey output = 0; output < numOutputs; ++output) {
        const std::ptrdiff_t index = indexOf(output);
        build[static_cast<std::size_t>(index)].required = true;
        ++requiredCount;
        pending.push_back(index);
    }
    while (!pending.empty()) {
        const BuildNode& node = build[static_cast<std::size_t>(pending.back())];
        pending.pop_back();
        for (std::uint32_t i = node.incomingBegin; i < node.incomingEnd; ++i) {
            const BuildLink& link = enabled[incoming[i]];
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

    // Kahn's algorithm: a node is ready once all its required sources are
    // placed. A node's successors are the required targets of its enabled
    // connections, which follow each other in key order.
    for (BuildNode& node : build) {
        if (!node.required) {
            continue;
        }
        for (std::uint32_t i = node.incomingBegin; i < node.incomingEnd; ++i) {
            if (enabled[incoming[i]].gene->key.input >= 0) {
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
    std::vector<std::size_t>& order = lists.order;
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

    // A node's depth is one more than its deepest node source; nodes of equal
    // depth never feed each other, so sorting them by their functions keeps the
    // order topological and lets equal functions share a kernel call.
    for (std::size_t index : order) {
        BuildNode& node = build[index];
        int deepest = -1;
        for (std::uint32_t i = node.incomingBegin; i < node.incomingEnd; ++i) {
            const BuildLink& link = enabled[incoming[i]];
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

    // Values: the inputs -1 ... -numInputs first, then the nodes in order.
    for (std::size_t position = 0; position < order.size(); ++position) {
        build[order[position]].slot = static_cast<std::uint32_t>(numInputs + position);
    }
    const auto slotOf = [&build](const BuildLink& link) {
        return link.gene->key.input < 0 ? static_cast<std::uint32_t>(-1 - link.gene->key.input)
                                        : build[static_cast<std::size_t>(link.source)].slot;
    };
    // The arrays are put together in lists that live as long as the thread,
    // and copied into the network's one block once their sizes are known.
    thread_local Parts parts;
    parts.clear();
    int runDepth = 0;
    for (std::size_t index : order) {
        const BuildNode& node = build[index];
        const NodeGene& gene = *node.gene;
        NodeSlot entry{gene.bias, gene.response,   static_cast<std::uint32_t>(parts.links.size()),
                       0,         gene.activation, gene.aggregation};
        for (std::uint32_t i = node.incomingBegin; i < node.incomingEnd; ++i) {
            const BuildLink& link = enabled[incoming[i]];
            const std::uint32_t source = slotOf(link);
            // Kahn's order places every source first: a later one would be read
            // before it is computed.
            assert(source < node.slot);
            parts.links.push_back(LinkSlot{link.gene->weight, source});
        }
        entry.linkEnd = static_cast<std::uint32_t>(parts.links.size());
        const EvaluationKernel kernel = evaluationKernel(gene.aggregation, gene.activation);
        const auto position = static_cast<std::uint32_t>(parts.nodes.size());
        if (parts.runs.empty() || parts.runs.back().kernel != kernel || node.depth != runDepth) {
            runDepth = node.depth;
            parts.runs.push_back(Run{position, position, kernel});
        }
        ++parts.runs.back().end;
        parts.nodes.push_back(entry);
    }
    for (NodeKey output = 0; output < numOutputs; ++output) {
        parts.outputIndices.push_back(build[static_cast<std::size_t>(indexOf(output))].slot);
        assert(parts.outputIndices.back() < static_cast<std::size_t>(numInputs) + order.size());
    }
    if (valueKeys != nullptr) {
        for (std::size_t index : order) {
            valueKeys->push_back(build[index].key);
        }
    }
    FeedForwardNetwork network;
    network.numInputs_ = static_cast<std::size_t>(numInputs);
    network.groupKernel_ = groupNodes(parts, network.numInputs_);
    network.store(parts, static_cast<std::size_t>(numInputs) + order.size());
    return network;
}

// Without an enabled connection the outputs are the only nodes, and none
// depends on the inputs. Every genome of a population without initial
// connections starts so, and stays so until a connection is added; such a
// population's networks are built, and evaluated, many thousands a generation.
FeedForwardNetwork FeedForwardNetwork::createUnconnected(const Genome& genome, int numInputs,
                                                         int numOutputs) {
    // So each output's value is worked out here, once, by the kernel its node
    // would be evaluated with, and kept where activate() returns it from; the
    // network has no runs, no groups and no output indices, and activate()
    // reads nothing else. A game plays 10,000 such networks a frame, and each
    // line of a network's block that it reads is a likely cache miss.
    thread_local Parts parts;
    parts.clear();
    const auto firstOutput = static_cast<std::uint32_t>(numInputs);
    for (NodeKey output = 0; output < numOutputs; ++output) {
        const NodeGene& gene = genome.nodes.find(output)->second;
        parts.nodes.push_back(
            NodeSlot{gene.bias, gene.response, 0, 0, gene.activation, gene.aggregation});
        parts.outputIndices.push_back(firstOutput + static_cast<std::uint32_t>(output));
    }
    FeedForwardNetwork network;
    network.numInputs_ = firstOutput;
    network.store(parts, firstOutput + parts.nodes.size());
    for (std::size_t k = 0; k < parts.nodes.size(); ++k) {
        const NodeSlot* node = &parts.nodes[k];
        evaluationKernel(node->aggregation, node->activation)(
            node, node + 1, parts.links.data(), network.values_, network.outputs_ + k);
    }
    network.outputIndices_ = nullptr;
    return network;
}

namespace {

// Room for `count` objects of type T at the end of a block of `bytes` bytes.
template <typename T>
std::size_t reserveIn(std::size_t& bytes, std::size_t count) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    bytes = (bytes + alignof(T) - 1) / alignof(T) * alignof(T);
    const std::size_t offset = bytes;
    bytes += count * sizeof(T);
    return offset;
}

// Copies `count` objects to `offset` in the block and returns where they start.
template <typename T>
T* placeIn(std::byte* block, std::size_t offset, const T* first, std::size_t count) {
    static_assert(std::is_trivially_copyable_v<T>);
    T* placed = reinterpret_cast<T*>(block + offset);
    std::uninitialized_copy_n(first, count, placed);
    return placed;
}

// Where `pointer`, which led into `from`, leads in a copy of it at `to`.
template <typename T>
T* rebased(T* pointer, const std::byte* from, std::byte* to) {
    if (pointer == nullptr) {
        return nullptr;
    }
    const auto offset = reinterpret_cast<const std::byte*>(pointer) - from;
    return reinterpret_cast<T*>(to + offset);
}

}  // namespace

void FeedForwardNetwork::store(const Parts& parts, std::size_t valueCount) {
    outputCount_ = parts.outputIndices.size();
    // The grouped evaluation reads neither nodes, links nor runs.
    const bool grouped = groupKernel_ != nullptr;
    const std::size_t nodes = grouped ? 0 : parts.nodes.size();
    const std::size_t links = grouped ? 0 : parts.links.size();
    const std::size_t runs = grouped ? 0 : parts.runs.size();

    std::size_t bytes = 0;
    const std::size_t layoutAt = reserveIn<Layout>(bytes, 1);
    const std::size_t valuesAt = reserveIn<double>(bytes, valueCount);
    const std::size_t outputsAt = reserveIn<double>(bytes, outputCount_);
    const std::size_t groupsAt = reserveIn<LaneGroup>(bytes, parts.groups.size());
    const std::size_t stepsAt = reserveIn<LaneStep>(bytes, parts.steps.size());
    const std::size_t nodesAt = reserveIn<NodeSlot>(bytes, nodes);
    const std::size_t linksAt = reserveIn<LinkSlot>(bytes, links);
    const std::size_t runsAt = reserveIn<Run>(bytes, runs);
    const std::size_t indicesAt = reserveIn<std::uint32_t>(bytes, outputCount_);

    block_ = makeNetworkBlock(bytes);
    std::byte* block = block_.get();
    const auto offset = [](std::size_t at) { return static_cast<std::uint32_t>(at); };
    const Layout layout{static_cast<std::uint32_t>(parts.nodes.size()),
                        static_cast<std::uint32_t>(parts.links.size()),
                        offset(nodesAt),
                        offset(linksAt),
                        offset(runsAt),
                        static_cast<std::uint32_t>(runs)};
    placeIn(block, layoutAt, &layout, 1);
    values_ = reinterpret_cast<double*>(block + valuesAt);
    std::uninitialized_fill_n(values_, valueCount, 0.0);
    outputs_ = reinterpret_cast<double*>(block + outputsAt);
    std::uninitialized_fill_n(outputs_, outputCount_, 0.0);
    groups_ = placeIn(block, groupsAt, parts.groups.data(), parts.groups.size());
    groupsEnd_ = groups_ + parts.groups.size();
    groupSteps_ = placeIn(block, stepsAt, parts.steps.data(), parts.steps.size());
    placeIn(block, nodesAt, parts.nodes.data(), nodes);
    placeIn(block, linksAt, parts.links.data(), links);
    placeIn(block, runsAt, parts.runs.data(), runs);
    outputIndices_ = placeIn(block, indicesAt, parts.outputIndices.data(), outputCount_);
}

FeedForwardNetwork::FeedForwardNetwork(const FeedForwardNetwork& other)
    : block_(other.block_ ? makeNetworkBlock(networkBlockBytes(other.block_.get())) : nullptr),
      numInputs_(other.numInputs_),
      outputCount_(other.outputCount_),
      groupKernel_(other.groupKernel_) {
    if (!block_) {
        return;
    }
    // Every array in the block holds trivially copyable objects.
    std::memcpy(block_.get(), other.block_.get(), networkBlockBytes(other.block_.get()));
    const std::byte* from = other.block_.get();
    std::byte* to = block_.get();
    values_ = rebased(other.values_, from, to);
    outputs_ = rebased(other.outputs_, from, to);
    outputIndices_ = rebased(other.outputIndices_, from, to);
    groups_ = rebased(other.groups_, from, to);
    groupsEnd_ = rebased(other.groupsEnd_, from, to);
    groupSteps_ = rebased(other.groupSteps_, from, to);
}

FeedForwardNetwork& FeedForwardNetwork::operator=(const FeedForwardNetwork& other) {
    if (this != &other) {
        *this = FeedForwardNetwork(other);
    }
    return *this;
}

LaneGroupKernel FeedForwardNetwork::groupNodes(Parts& parts, std::size_t numInputs) {
    const EvaluationKernel sumSigmoid = evaluationKernel(Aggregation::Sum, Activation::Sigmoid);
    for (const Run& run : parts.runs) {
        if (run.kernel != sumSigmoid) {
            return nullptr;
        }
    }
    // Small networks, the game's among them, are bound by the latency of their
    // chain of sigmoids, which eight lanes lengthen (a slower division, a
    // gather); wide ones gain from the fewer groups.
    constexpr std::size_t kNodesForEightLanes = 16;
    const int lanes = std::min(laneWidth(), parts.nodes.size() >= kNodesForEightLanes ? 8 : 4);
    const auto width = static_cast<std::size_t>(lanes);
    // With one kernel throughout, a run is a depth: any of its nodes may share
    // a group, and only nodes with as many inputs as each other do, so that no
    // lane does work its node would not.
    const auto firstNode = static_cast<std::uint32_t>(numInputs);
    const std::vector<NodeSlot>& nodes = parts.nodes;
    const std::vector<LinkSlot>& links = parts.links;
    const auto addGroup = [&parts, &nodes, &links,
                           firstNode](const std::vector<std::uint32_t>& members) {
        LaneGroup group{};
        const NodeSlot* lanes[kMaxLanes];
        for (std::size_t lane = 0; lane < kMaxLanes; ++lane) {
            const std::uint32_t node = members[std::min(lane, members.size() - 1)];
            lanes[lane] = &nodes[node];
            group.bias[lane] = nodes[node].bias;
            group.response[lane] = nodes[node].response;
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
                const LinkSlot& link = links[lanes[lane]->linkBegin + i];
                step.weight[lane] = link.weight;
                step.source[lane] = link.source;
                group.sharedSources = group.sharedSources && link.source == step.source[0];
            }
            parts.steps.push_back(step);
        }
        parts.groups.push_back(group);
    };
    // Nodes waiting for a full group, by ascending input count. The list
    // lives as long as the thread and keeps its storage, so that grouping
    // allocates nothing per network.
    struct Waiting {
        std::uint32_t inputs;
        std::vector<std::uint32_t> members;
    };
    thread_local std::vector<Waiting> waiting;
    for (const Run& run : parts.runs) {
        for (Waiting& entry : waiting) {
            entry.members.clear();
        }
        for (std::uint32_t node = run.begin; node < run.end; ++node) {
            const std::uint32_t inputs = nodes[node].linkEnd - nodes[node].linkBegin;
            auto entry = std::lower_bound(
                waiting.begin(), waiting.end(), inputs,
                [](const Waiting& item, std::uint32_t wanted) { return item.inputs < wanted; });
            if (entry == waiting.end() || entry->inputs != inputs) {
                entry = waiting.insert(entry, Waiting{inputs, {}});
            }
            std::vector<std::uint32_t>& members = entry->members;
            members.push_back(node);
            if (members.size() == width) {
                addGroup(members);
                members.clear();
            }
        }
        for (const Waiting& entry : waiting) {
            if (!entry.members.empty()) {
                addGroup(entry.members);
            }
        }
    }
    return laneGroupKernel(lanes);
}

// Out of line, so that activate() keeps the short prologue the grouped
// evaluation needs.
[[gnu::noinline]] void FeedForwardNetwork::evaluateRuns(double* values) {
    double* nodeValues = values + numInputs_;
    const Layout& layout = this->layout();
    const std::byte* block = block_.get();
    const auto* nodes = reinterpret_cast<const NodeSlot*>(block + layout.nodesAt);
    const auto* links = reinterpret_cast<const LinkSlot*>(block + layout.linksAt);
    const auto* runs = reinterpret_cast<const Run*>(block + layout.runsAt);
    for (const Run *run = runs, *end = runs + layout.runCount; run != end; ++run) {
        run->kernel(nodes + run->begin, nodes + run->end, links, values, nodeValues + run->begin);
    }
}

NetworkOutputs FeedForwardNetwork::activate(const double* inputs, std::size_t count) {
    if (count != numInputs_) {
        throwInputCount(numInputs_, count);
    }
    if (outputIndices_ == nullptr) {
        return NetworkOutputs(outputs_, outputCount_);
    }
    double* values = values_;
    // A handful of inputs: a plain loop beats a call to memmove.
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = inputs[i];
    }
    if (groupKernel_ != nullptr) {
        groupKernel_(groups_, groupsEnd_, groupSteps_, values);
    } else {
        evaluateRuns(values);
    }
    double* outputs = outputs_;
    const std::uint32_t* outputIndices = outputIndices_;
    for (std::size_t i = 0, n = outputCount_; i < n; ++i) {
        outputs[i] = values[outputIndices[i]];
    }
    return NetworkOutputs(outputs, outputCount_);
}

}  // namespace neat
