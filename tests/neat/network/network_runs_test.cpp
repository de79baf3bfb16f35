#include "neat/network/network_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "neat/network/network_plan.h"
#include "test_support.h"

// The runs step: one kernel call per run, so a run must never mix depths (a
// node would read a value not yet computed) or functions, and runs as long
// as possible keep the calls few.
namespace {

using neat::Activation;
using neat::Genome;
using neat_test::makeGenome;
using neat_test::node;

constexpr Activation kSigmoid = Activation::Sigmoid;

struct RunsCase {
    std::string name;
    Genome genome;
    std::size_t runs;  // the fewest that keep depths and functions apart
};

std::vector<RunsCase> cases() {
    return {
        // Two layers of sum and sigmoid nodes: one run per layer.
        {"layers",
         makeGenome(
             1, {node(0, 0.1, kSigmoid), node(4, 0.2, kSigmoid), node(5, 0.3, kSigmoid)},
             {{-1, 4, 1.0}, {-2, 4, 1.0}, {-1, 5, -1.0}, {-2, 5, 0.5}, {4, 0, 2.0}, {5, 0, -2.0}}),
         2},
        // One depth of three functions: sum and sigmoid have a kernel of
        // their own, relu and tanh share the general one (evaluation_kernels.h),
        // so the depth is two runs, and the output a third.
        {"functions_in_one_depth",
         makeGenome(1,
                    {node(0, 0.0, kSigmoid), node(4, 0.0, Activation::Relu), node(5, 0.0, kSigmoid),
                     node(6, 0.0, Activation::Relu), node(7, 0.0, Activation::Tanh)},
                    {{-1, 4, 1.0},
                     {-1, 5, 1.0},
                     {-2, 6, 1.0},
                     {-2, 7, 1.0},
                     {4, 0, 1.0},
                     {5, 0, 1.0},
                     {6, 0, 1.0},
                     {7, 0, 1.0}}),
         3},
        // A chain: every node its own depth.
        {"chain",
         makeGenome(1, {node(0, 0.0, kSigmoid), node(4, 0.0, kSigmoid), node(5, 0.0, kSigmoid)},
                    {{-1, 4, 1.0}, {4, 5, 1.0}, {5, 0, 1.0}}),
         3},
    };
}

TEST(NetworkRunsTest, RunsCoverEveryNodeOnceWithOneDepthAndOneKernelEach) {
    const neat::GenomeConfig config = neat_test::handConfig(2, 1);
    for (const RunsCase& c : cases()) {
        SCOPED_TRACE(c.name);
        neat::NetworkPlan plan;
        neat::planNetwork(c.genome, config, plan);
        std::vector<neat::NodeRun> runs{{7, 9, nullptr}};  // replaced, not appended to
        neat::splitIntoRuns(plan, runs);
        ASSERT_EQ(runs.size(), c.runs);
        std::uint32_t next = 0;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const neat::NodeRun& run = runs[r];
            EXPECT_EQ(run.begin, next);
            ASSERT_LT(run.begin, run.end);
            for (std::uint32_t i = run.begin; i < run.end; ++i) {
                const neat::NodeSlot& slot = plan.nodes[i];
                EXPECT_EQ(neat::evaluationKernel(slot.aggregation, slot.activation), run.kernel);
                EXPECT_EQ(plan.depths[i], plan.depths[run.begin]);
            }
            next = run.end;
        }
        EXPECT_EQ(next, plan.nodes.size());
    }
}

}  // namespace
