/*
 * Grows the last run node by node, so the runs cover the plan in order without gaps.
 */
#include "neat/network/network_runs.h"

namespace neat {

void splitIntoRuns(const NetworkPlan& plan, std::vector<NodeRun>& runs) {
    runs.clear();
    for (std::size_t i = 0; i < plan.nodes.size(); ++i) {
        const NodeSlot& node = plan.nodes[i];
        const EvaluationKernel kernel = evaluationKernel(node.aggregation, node.activation);
        const auto position = static_cast<std::uint32_t>(i);
        // At node 0 `runs` is empty, which keeps depths[i - 1] from being read.
        if (runs.empty() || runs.back().kernel != kernel || plan.depths[i] != plan.depths[i - 1]) {
            runs.push_back(NodeRun{position, position, kernel});
        }
        ++runs.back().end;
    }
}

}  // namespace neat
