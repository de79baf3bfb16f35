#include "neat/network/feed_forward_network.h"

#include <cassert>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "neat/network/node_groups.h"

namespace neat {

namespace {

// Out of line, so that activate() builds no strings and saves no registers on
// its way.
[[noreturn, gnu::noinline]] void throwInputCount(std::size_t expected, std::size_t count) {
    throw std::invalid_argument("network: expected " + std::to_string(expected) +
                                " input values, got " + std::to_string(count));
}

}  // namespace

struct FeedForwardNetwork::Parts {
    NetworkPlan plan;
    std::vector<NodeRun> runs;
    std::vector<NodeGroup> groups;
    std::vector<NodeGroupStep> steps;

    void clear() {
        plan.clear();
        runs.clear();
        groups.clear();
        steps.clear();
    }
};

FeedForwardNetwork FeedForwardNetwork::create(const Genome& genome, const Config& config) {
    return create(genome, config.genome);
}

std::vector<NodeKey> FeedForwardNetwork::valueKeys(const Genome& genome,
                                                   const GenomeConfig& config) {
    NetworkPlan plan;
    planNetwork(genome, config, plan);
    std::vector<NodeKey> keys;
    for (std::size_t input = 1; input <= plan.numInputs; ++input) {
        keys.push_back(-static_cast<NodeKey>(input));
    }
    keys.insert(keys.end(), plan.keys.begin(), plan.keys.end());
    return keys;
}

FeedForwardNetwork FeedForwardNetwork::create(const Genome& genome, const GenomeConfig& config) {
    // The arrays are put together in lists that live as long as the thread,
    // and copied into the network's one block once their sizes are known.
    thread_local Parts parts;
    parts.clear();
    // Building is four named steps: the graph analysis and layout
    // (network_plan.h), the runs (network_runs.h), the node groups
    // (node_groups.h), and storing what evaluation reads in one block.
    planNetwork(genome, config, parts.plan);
    if (!parts.plan.connected) {
        return createUnconnected(parts);
    }
    const NetworkPlan& plan = parts.plan;
    splitIntoRuns(plan, parts.runs);
    FeedForwardNetwork network;
    network.numInputs_ = plan.numInputs;
    network.groupKernel_ = groupNodes(plan, parts.runs, parts.groups, parts.steps);
    network.store(parts, plan.numInputs + plan.nodes.size());
    return network;
}

// Without an enabled connection the outputs are the only nodes, and none
// depends on the inputs. Every genome of a population without initial
// connections starts so, and stays so until a connection is added; such a
// population's networks are built, and evaluated, many thousands a generation.
FeedForwardNetwork FeedForwardNetwork::createUnconnected(const Parts& parts) {
    // So each output's value is worked out here, once, by the kernel its node
    // would be evaluated with, and kept where activate() returns it from; the
    // network has no runs, no groups and no output indices, and activate()
    // reads nothing else. A game plays 10,000 such networks a frame, and each
    // line of a network's block that it reads is a likely cache miss.
    const NetworkPlan& plan = parts.plan;
    FeedForwardNetwork network;
    network.numInputs_ = plan.numInputs;
    network.store(parts, plan.numInputs + plan.nodes.size());
    for (std::size_t k = 0; k < plan.nodes.size(); ++k) {
        const NodeSlot* node = &plan.nodes[k];
        evaluationKernel(node->aggregation, node->activation)(
            node, node + 1, plan.links.data(), network.values_, network.outputs_ + k);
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
    const NetworkPlan& plan = parts.plan;
    outputCount_ = plan.outputIndices.size();
    // The grouped evaluation reads neither nodes, links nor runs.
    const bool grouped = groupKernel_ != nullptr;
    const std::size_t nodes = grouped ? 0 : plan.nodes.size();
    const std::size_t links = grouped ? 0 : plan.links.size();
    const std::size_t runs = grouped ? 0 : parts.runs.size();

    std::size_t bytes = 0;
    const std::size_t layoutAt = reserveIn<Layout>(bytes, 1);
    const std::size_t valuesAt = reserveIn<double>(bytes, valueCount);
    const std::size_t outputsAt = reserveIn<double>(bytes, outputCount_);
    const std::size_t groupsAt = reserveIn<NodeGroup>(bytes, parts.groups.size());
    const std::size_t stepsAt = reserveIn<NodeGroupStep>(bytes, parts.steps.size());
    const std::size_t nodesAt = reserveIn<NodeSlot>(bytes, nodes);
    const std::size_t linksAt = reserveIn<LinkSlot>(bytes, links);
    const std::size_t runsAt = reserveIn<NodeRun>(bytes, runs);
    const std::size_t indicesAt = reserveIn<std::uint32_t>(bytes, outputCount_);

    block_ = makeNetworkBlock(bytes);
    std::byte* block = block_.get();
    const auto offset = [](std::size_t at) { return static_cast<std::uint32_t>(at); };
    const Layout layout{static_cast<std::uint32_t>(plan.nodes.size()),
                        static_cast<std::uint32_t>(plan.links.size()),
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
    placeIn(block, nodesAt, plan.nodes.data(), nodes);
    placeIn(block, linksAt, plan.links.data(), links);
    placeIn(block, runsAt, parts.runs.data(), runs);
    outputIndices_ = placeIn(block, indicesAt, plan.outputIndices.data(), outputCount_);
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

// Out of line, so that activate() keeps the short prologue the grouped
// evaluation needs.
[[gnu::noinline]] void FeedForwardNetwork::evaluateRuns(double* values) {
    double* nodeValues = values + numInputs_;
    const Layout& layout = this->layout();
    const std::byte* block = block_.get();
    const auto* nodes = reinterpret_cast<const NodeSlot*>(block + layout.nodesAt);
    const auto* links = reinterpret_cast<const LinkSlot*>(block + layout.linksAt);
    const auto* runs = reinterpret_cast<const NodeRun*>(block + layout.runsAt);
    for (const NodeRun *run = runs, *end = runs + layout.runCount; run != end; ++run) {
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
