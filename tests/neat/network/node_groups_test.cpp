#include "neat/network/node_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "neat/network/network_plan.h"
#include "neat/network/network_runs.h"
#include "test_support.h"

// The node-groups step: every node of a sum and sigmoid network in exactly one
// group, a group's lanes nodes of one depth with as many inputs each, and
// each lane's steps its own node's links in order, so that every lane does
// exactly its node's work.
namespace {

using neat::Activation;
using neat::Genome;
using neat_test::Link;
using neat_test::makeGenome;
using neat_test::node;

struct Grouped {
    neat::NetworkPlan plan;
    std::vector<neat::NodeGroup> groups;
    std::vector<neat::NodeGroupStep> steps;
    neat::NodeGroupKernel kernel = nullptr;
};

Grouped group(const Genome& genome, int inputs) {
    Grouped grouped;
    neat::planNetwork(genome, neat_test::handConfig(inputs, 1), grouped.plan);
    std::vector<neat::NodeRun> runs;
    neat::splitIntoRuns(grouped.plan, runs);
    grouped.kernel = neat::groupNodes(grouped.plan, runs, grouped.groups, grouped.steps);
    return grouped;
}

// The game's shape: 4 inputs, 8 hidden nodes, 1 output, fully connected.
Genome fourEightOne() {
    std::vector<neat::NodeGene> nodes{node(0, -0.5, Activation::Sigmoid)};
    std::vector<Link> links;
    for (int h = 0; h < 8; ++h) {
        nodes.push_back(
            node(10 + h, 0.1 * h, Activation::Sigmoid, neat::Aggregation::Sum, 1.0 + h));
        for (int input = 1; input <= 4; ++input) {
            links.push_back({-input, 10 + h, 0.25 * input - 0.1 * h});
        }
        links.push_back({10 + h, 0, h % 2 == 0 ? 1.5 : -1.5});
    }
    return makeGenome(1, nodes, links);
}

void expectEveryNodeInOneFittingGroup(const Grouped& grouped) {
    const neat::NetworkPlan& plan = grouped.plan;
    const auto first = static_cast<std::uint32_t>(plan.numInputs);
    std::vector<int> seen(plan.nodes.size(), 0);
    const neat::NodeGroupStep* step = grouped.steps.data();
    int lastDepth = -1;
    for (const neat::NodeGroup& g : grouped.groups) {
        ASSERT_GE(g.nodes, 1u);
        const std::uint32_t lead = g.target[0] - first;
        EXPECT_GE(plan.depths[lead], lastDepth) << "groups must come in depth order";
        lastDepth = plan.depths[lead];
        for (std::uint32_t lane = 0; lane < g.nodes; ++lane) {
            const std::uint32_t n = g.target[lane] - first;
            ASSERT_LT(n, plan.nodes.size());
            ++seen[n];
            const neat::NodeSlot& slot = plan.nodes[n];
            EXPECT_EQ(plan.depths[n], plan.depths[lead]);
            EXPECT_EQ(slot.linkEnd - slot.linkBegin, g.stepCount);
            EXPECT_EQ(g.bias[lane], slot.bias);
            EXPECT_EQ(g.response[lane], slot.response);
            for (std::uint32_t s = 0; s < g.stepCount; ++s) {
                EXPECT_EQ(step[s].weight[lane], plan.links[slot.linkBegin + s].weight);
                EXPECT_EQ(step[s].source[lane], plan.links[slot.linkBegin + s].source);
            }
        }
        step += g.stepCount;
    }
    EXPECT_EQ(step, grouped.steps.data() + grouped.steps.size());
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
}

TEST(NodeGroupsTest, TheGamesShapeFillsWholeGroupsPerLayer) {
    const Grouped grouped = group(fourEightOne(), 4);
    ASSERT_NE(grouped.kernel, nullptr);
    expectEveryNodeInOneFittingGroup(grouped);
    // Four lanes where the processor has them (two otherwise): the eight
    // hidden nodes fill whole groups, and the output has one of its own.
    const std::size_t width = std::min(neat::nodeGroupWidth(), 4);
    EXPECT_EQ(grouped.groups.size(), 8 / width + 1);
    for (std::size_t g = 0; g + 1 < grouped.groups.size(); ++g) {
        EXPECT_EQ(grouped.groups[g].nodes, width);
        EXPECT_TRUE(grouped.groups[g].sharedSources);
    }
}

TEST(NodeGroupsTest, NodesWithDifferentInputCountsShareNoGroup) {
    // Nodes 4 and 6 read one input, node 5 two; all three at depth 0.
    const Genome genome =
        makeGenome(1,
                   {node(0, 0.0, Activation::Sigmoid), node(4, 0.1, Activation::Sigmoid),
                    node(5, 0.2, Activation::Sigmoid), node(6, 0.3, Activation::Sigmoid)},
                   {{-1, 4, 1.0},
                    {-1, 5, 1.0},
                    {-2, 5, 2.0},
                    {-2, 6, 3.0},
                    {4, 0, 1.0},
                    {5, 0, 1.0},
                    {6, 0, 1.0}});
    const Grouped grouped = group(genome, 2);
    ASSERT_NE(grouped.kernel, nullptr);
    expectEveryNodeInOneFittingGroup(grouped);
    EXPECT_EQ(grouped.groups.size(), 3u);  // {4, 6}, {5}, {0}
}

TEST(NodeGroupsTest, ANodeOfAnotherFunctionLeavesTheNetworkToItsRuns) {
    const Genome genome =
        makeGenome(1, {node(0, 0.0, Activation::Sigmoid), node(4, 0.0, Activation::Relu)},
                   {{-1, 4, 1.0}, {4, 0, 1.0}});
    const Grouped grouped = group(genome, 2);
    EXPECT_EQ(grouped.kernel, nullptr);
    EXPECT_TRUE(grouped.groups.empty());
    EXPECT_TRUE(grouped.steps.empty());
}

}  // namespace
