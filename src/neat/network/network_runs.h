#pragma once

#include <cstdint>
#include <vector>

#include "neat/network/evaluation_kernels.h"
#include "neat/network/network_plan.h"

namespace neat {

// Nodes [begin, end) of a plan, of one depth and evaluated by one kernel:
// one kernel call evaluates them all (evaluation_kernels.h).
struct NodeRun {
    std::uint32_t begin;
    std::uint32_t end;
    EvaluationKernel kernel;
};

// The runs step of building a network: consecutive nodes of the plan with one
// depth and one kernel form a run, so a layered network of sum and sigmoid
// nodes, the common case, is one run per layer. Replaces the content of
// `runs`, keeping its storage.
void splitIntoRuns(const NetworkPlan& plan, std::vector<NodeRun>& runs);

}  // namespace neat
