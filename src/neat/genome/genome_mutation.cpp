/*
 * Applies random structural and attribute changes to a genome in place. One pass rolls separately
 * for adding a node, deleting a node, adding a connection and deleting a connection, in that
 * order, and each step works on the genes the previous one left. The attribute pass follows
 * unconditionally, so it also reaches genes added moments before. Negative keys are inputs and
 * have no node gene, keys below the output count are outputs, and the rest are hidden nodes. A
 * structural step returns false when the genome offers nothing it can change.
 */
#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "neat/genome/connection_graph.h"
#include "neat/genome/debug_validate.h"
#include "neat/genome/gene_attributes.h"
#include "neat/genome/genome.h"
#include "neat/genome/innovation_tracker.h"
#include "random/random_source.h"

namespace neat {

namespace {

template <typename Map>
typename Map::iterator randomEntry(Map& map, RandomSource& random) {
    // The map must not be empty: with size 0 the requested range would be 0 ... -1. The callers
    // check this first.
    int index = random.uniformInt(0, static_cast<int>(map.size()) - 1);
    return std::next(map.begin(), index);
}

// Returns a reference into items, which must be non-empty and outlive the use of the result.
template <typename T>
const T& randomElement(const std::vector<T>& items, RandomSource& random) {
    return items[static_cast<std::size_t>(
        random.uniformInt(0, static_cast<int>(items.size()) - 1))];
}

}  // namespace

void Genome::mutate(const GenomeConfig& config, InnovationTracker& tracker, RandomSource& random) {
    if (random.chance(config.nodeAddProbability)) {
        mutateAddNode(config, tracker, random);
    }
    if (random.chance(config.nodeDeleteProbability)) {
        mutateDeleteNode(random);
    }
    if (random.chance(config.connectionAddProbability)) {
        mutateAddConnection(config, random);
    }
    if (random.chance(config.connectionDeleteProbability)) {
        mutateDeleteConnection(random);
    }
    mutateAttributes(config, random);
    NEAT_DEBUG_VALIDATE(*this, config);
}

bool Genome::mutateAddNode(const GenomeConfig& config, InnovationTracker& tracker,
                           RandomSource& random) {
    std::vector<ConnectionKey> enabled;
    for (const auto& [connectionKey, gene] : connections) {
        if (gene.enabled) {
            enabled.push_back(connectionKey);
        }
    }
    if (enabled.empty()) {
        return false;
    }
    ConnectionGene& split = connections.at(randomElement(enabled, random));
    // The split connection stays in the genome, only disabled. mutateAddConnection therefore still
    // sees the pair as taken, while mutateAttributes may switch it on again.
    split.enabled = false;

    // The tracker can return a key this genome already holds, for instance when a split connection
    // was enabled again and is split a second time. The replacement key is not recorded as the
    // split's key, so other genomes still get the shared one.
    NodeKey newKey = tracker.nodeKeyForSplit(split.key);
    while (nodes.count(newKey) > 0) {
        // This genome already made the same split in this generation.
        newKey = tracker.freshNodeKey();
    }
    NodeGene node;
    node.key = newKey;
    node.bias = clampToRange(0.0, config.bias);
    node.response = clampToRange(1.0, config.response);
    node.activation = defaultActivation(config);
    node.aggregation = defaultAggregation(config);
    nodes.emplace(newKey, node);

    ConnectionKey into{split.key.input, newKey};
    ConnectionKey outOf{newKey, split.key.output};
    double oldWeight = split.weight;
    // The incoming link gets weight 1 and the outgoing one the old weight: splitting a connection
    // of weight 0.5 gives 1 and then 0.5. With bias 0 and response 1, where the ranges allow them,
    // only the new node's activation and aggregation alter the signal.
    connections.emplace(into, ConnectionGene{into, clampToRange(1.0, config.weight), true});
    connections.emplace(outOf, ConnectionGene{outOf, oldWeight, true});
    NEAT_DEBUG_VALIDATE(*this, config);
    return true;
}

bool Genome::mutateAddConnection(const GenomeConfig& config, RandomSource& random) {
    std::vector<NodeKey> targets;
    for (const auto& entry : nodes) {
        targets.push_back(entry.first);
    }
    // Targets are tried in random order until one has a free source, so the result is false only
    // when no target has any.
    std::shuffle(targets.begin(), targets.end(), random.engine());

    std::vector<NodeKey> sources;
    // Inputs count down from -1: three inputs give -1, -2 and -3.
    for (NodeKey input = -1; input >= -config.numInputs; --input) {
        sources.push_back(input);
    }
    for (const auto& entry : nodes) {
        sources.push_back(entry.first);
    }

    for (NodeKey target : targets) {
        std::set<NodeKey> downstream;
        // A link from a node that the target already leads to would close a cycle. If 1 -> 2
        // exists, node 2 is downstream of target 1, and 2 -> 1 is not offered.
        if (config.feedForward) {
            downstream = reachableFrom(connections, target, false);
        }
        std::vector<NodeKey> possible;
        for (NodeKey source : sources) {
            // Disabled connections count as present too, so a pair never gets a second gene.
            if (downstream.count(source) == 0 && connections.count({source, target}) == 0) {
                possible.push_back(source);
            }
        }
        if (possible.empty()) {
            continue;
        }
        ConnectionKey added{randomElement(possible, random), target};
        connections.emplace(added, ConnectionGene{added, drawInitialValue(config.weight, random),
                                                  config.enabledDefault});
        NEAT_DEBUG_VALIDATE(*this, config);
        return true;
    }
    return false;
}

bool Genome::mutateDeleteNode(RandomSource& random) {
    std::vector<NodeKey> hidden;
    for (const auto& entry : nodes) {
        // Output nodes are never candidates, which keeps the keys 0 ... numOutputs - 1 in place.
        if (entry.first >= numOutputs) {
            hidden.push_back(entry.first);
        }
    }
    if (hidden.empty()) {
        return false;
    }
    NodeKey doomed = randomElement(hidden, random);
    nodes.erase(doomed);
    // Connections at either end of the node go with it, or they would name a node that no longer
    // exists. erase returns the next iterator, so the loop advances by hand only when it keeps an
    // entry.
    for (auto it = connections.begin(); it != connections.end();) {
        if (it->first.input == doomed || it->first.output == doomed) {
            it = connections.erase(it);
        } else {
            ++it;
        }
    }
    return true;
}

bool Genome::mutateDeleteConnection(RandomSource& random) {
    if (connections.empty()) {
        return false;
    }
    connections.erase(randomEntry(connections, random));
    return true;
}

void Genome::mutateAttributes(const GenomeConfig& config, RandomSource& random) {
    // Disabled connections mutate as well, so a weight can have drifted by the time its gene is
    // enabled again.
    for (auto& [connectionKey, gene] : connections) {
        gene.weight = mutateValue(gene.weight, config.weight, random);
        if (random.chance(config.enabledMutateRate)) {
            gene.enabled = !gene.enabled;
        }
    }
    for (auto& [nodeKey, node] : nodes) {
        node.bias = mutateValue(node.bias, config.bias, random);
        node.response = mutateValue(node.response, config.response, random);
        if (random.chance(config.activation.mutateRate)) {
            node.activation = randomActivation(config, random);
        }
        if (random.chance(config.aggregation.mutateRate)) {
            node.aggregation = randomAggregation(config, random);
        }
    }
    NEAT_DEBUG_VALIDATE(*this, config);
}

}  // namespace neat
