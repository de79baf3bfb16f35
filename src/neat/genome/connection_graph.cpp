/*
 * Answers reachability and cycle questions about a genome's connections, seen as a directed graph
 * from input key to output key. Each query builds adjacency lists and walks them with its own
 * stack instead of recursion, so a deep network does not deepen the call stack.
 * nodesFeedingOutputs walks backwards from the outputs, the other two forwards.
 */
#include "neat/genome/connection_graph.h"

#include <map>
#include <vector>

namespace neat {

namespace {

std::map<NodeKey, std::vector<NodeKey>> successorLists(const ConnectionGenes& connections,
                                                       bool enabledOnly) {
    std::map<NodeKey, std::vector<NodeKey>> successors;
    for (const auto& [key, gene] : connections) {
        if (gene.enabled || !enabledOnly) {
            // A node without outgoing connections gets no entry, so callers look nodes up with
            // find and treat a miss as a dead end.
            successors[key.input].push_back(key.output);
        }
    }
    return successors;
}

}  // namespace

std::set<NodeKey> nodesFeedingOutputs(const ConnectionGenes& connections, int numOutputs) {
    std::map<NodeKey, std::vector<NodeKey>> predecessors;
    for (const auto& [key, gene] : connections) {
        if (gene.enabled) {
            predecessors[key.output].push_back(key.input);
        }
    }
    std::set<NodeKey> required;
    std::vector<NodeKey> pending;
    // Keys 0 to numOutputs - 1 are always in the result, even with no connection leading to them.
    for (NodeKey output = 0; output < numOutputs; ++output) {
        required.insert(output);
        pending.push_back(output);
    }
    while (!pending.empty()) {
        const NodeKey node = pending.back();
        pending.pop_back();
        for (const NodeKey source : predecessors[node]) {
            // Negative keys are left out, and the insert doubles as the visited mark that ends
            // loops. With -1 to 2, 2 to 0 and one output, the result is 0 and 2.
            if (source >= 0 && required.insert(source).second) {
                pending.push_back(source);
            }
        }
    }
    return required;
}

std::set<NodeKey> reachableFrom(const ConnectionGenes& connections, NodeKey start,
                                bool enabledOnly) {
    std::map<NodeKey, std::vector<NodeKey>> successors = successorLists(connections, enabledOnly);
    std::set<NodeKey> reached{start};
    std::vector<NodeKey> pending{start};
    while (!pending.empty()) {
        NodeKey node = pending.back();
        pending.pop_back();
        auto found = successors.find(node);
        if (found == successors.end()) {
            continue;
        }
        for (NodeKey next : found->second) {
            if (reached.insert(next).second) {
                pending.push_back(next);
            }
        }
    }
    return reached;
}

bool hasCycle(const ConnectionGenes& connections, bool enabledOnly) {
    std::map<NodeKey, std::vector<NodeKey>> successors = successorLists(connections, enabledOnly);
    // Iterative depth-first search with three colours: 1 on the stack, 2 finished.
    std::map<NodeKey, int> colour;
    // Every node with a successor is tried as a root, since the graph may fall into separate
    // pieces.
    for (const auto& [root, unused] : successors) {
        if (colour[root] != 0) {
            continue;
        }
        std::vector<std::pair<NodeKey, std::size_t>> stack{{root, 0}};
        colour[root] = 1;
        while (!stack.empty()) {
            // These references point into the stack, so they must not be used after the
            // emplace_back below, which may move its storage.
            auto& [node, nextChild] = stack.back();
            auto found = successors.find(node);
            if (found == successors.end() || nextChild >= found->second.size()) {
                colour[node] = 2;
                stack.pop_back();
                continue;
            }
            NodeKey child = found->second[nextChild++];
            int& childColour = colour[child];
            // A child still on the stack closes a loop, a self-connection included. A finished
            // child is merely reached by a second route, as 3 is with 1 to 2, 1 to 3 and 2 to 3.
            if (childColour == 1) {
                return true;
            }
            if (childColour == 0) {
                childColour = 1;
                stack.emplace_back(child, 0);
            }
        }
    }
    return false;
}

}  // namespace neat
