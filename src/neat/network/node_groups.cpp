#include "neat/network/node_groups.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace neat {

NodeGroupKernel groupNodes(const NetworkPlan& plan, const std::vector<NodeRun>& runs,
                           std::vector<NodeGroup>& groups, std::vector<NodeGroupStep>& steps) {
    const EvaluationKernel sumSigmoid = evaluationKernel(Aggregation::Sum, Activation::Sigmoid);
    for (const NodeRun& run : runs) {
        if (run.kernel != sumSigmoid) {
            return nullptr;
        }
    }
    // Small networks, the game's among them, are bound by the latency of their
    // chain of sigmoids, which eight lanes lengthen (a slower division, a
    // gather); wide ones gain from the fewer groups.
    constexpr std::size_t kNodesForEightLanes = 16;
    const int lanes = std::min(nodeGroupWidth(), plan.nodes.size() >= kNodesForEightLanes ? 8 : 4);
    const auto width = static_cast<std::size_t>(lanes);
    // With one kernel throughout, a run is a depth: any of its nodes may share
    // a group, and only nodes with as many inputs as each other do, so that no
    // lane does work its node would not.
    const auto firstNode = static_cast<std::uint32_t>(plan.numInputs);
    const std::vector<NodeSlot>& nodes = plan.nodes;
    const std::vector<LinkSlot>& links = plan.links;
    const auto addGroup = [&groups, &steps, &nodes, &links,
                           firstNode](const std::vector<std::uint32_t>& members) {
        NodeGroup group{};
        const NodeSlot* lanes[kMaxGroupNodes];
        for (std::size_t lane = 0; lane < kMaxGroupNodes; ++lane) {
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
            NodeGroupStep step{};
            for (std::size_t lane = 0; lane < kMaxGroupNodes; ++lane) {
                const LinkSlot& link = links[lanes[lane]->linkBegin + i];
                step.weight[lane] = link.weight;
                step.source[lane] = link.source;
                group.sharedSources = group.sharedSources && link.source == step.source[0];
            }
            steps.push_back(step);
        }
        groups.push_back(group);
    };
    // Nodes waiting for a full group, by ascending input count. The list
    // lives as long as the thread and keeps its storage, so that grouping
    // allocates nothing per network.
    struct Waiting {
        std::uint32_t inputs;
        std::vector<std::uint32_t> members;
    };
    thread_local std::vector<Waiting> waiting;
    for (const NodeRun& run : runs) {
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
    return nodeGroupKernel(lanes);
}

}  // namespace neat
