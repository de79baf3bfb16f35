#pragma once

#include <vector>

#include "neat/network/evaluation_kernels.h"
#include "neat/network/network_plan.h"
#include "neat/network/network_runs.h"

namespace neat {

// The node-groups step of building a network: when every run is sum and sigmoid,
// the nodes of each depth are put into node groups (evaluation_kernels.h) of
// nodes with equal numbers of inputs, appended to `groups` with their steps
// appended to `steps`, and the kernel that evaluates those groups is
// returned. Otherwise nothing is added and the result is null: the runs are
// evaluated one kernel call each.
NodeGroupKernel groupNodes(const NetworkPlan& plan, const std::vector<NodeRun>& runs,
                           std::vector<NodeGroup>& groups, std::vector<NodeGroupStep>& steps);

}  // namespace neat
