#pragma once

#include <set>

#include "neat/genome/genes.h"

// Reachability questions over a genome's connections, used to keep feed-forward
// genomes acyclic and to prune networks.
namespace neat {

// Every node reachable from `start` along connections (all of them when
// enabledOnly is false), `start` included.
std::set<NodeKey> reachableFrom(const ConnectionGenes& connections, NodeKey start,
                                bool enabledOnly);

// The nodes from which an output (keys 0 .. numOutputs - 1) can be reached
// over enabled connections, the outputs included: what a network computes.
std::set<NodeKey> nodesFeedingOutputs(const ConnectionGenes& connections, int numOutputs);

// True when the connections (all of them when enabledOnly is false) hold a cycle.
bool hasCycle(const ConnectionGenes& connections, bool enabledOnly);

}  // namespace neat
