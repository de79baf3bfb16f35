/*
 * Gathers the node genes and enabled connections of a set of genomes into one union, then rebuilds
 * each genome with that whole structure. The first pass refuses what could make padding change a
 * value, and the cycle check follows, both before the output is touched. The second pass takes a
 * genome's own genes where it has them and neutral ones elsewhere.
 */
#include "neat/network/shape_union.h"

#include <cstddef>
#include <map>
#include <set>

namespace neat {

namespace {

// Activations whose value is finite, indeed within [-1, 1], for any finite
// sum; with only these every value of a network on finite inputs is finite.
bool boundedOnFiniteInput(Activation activation) {
    switch (activation) {
        case Activation::Sigmoid:
        case Activation::Tanh:
        case Activation::Clamped:
        case Activation::Gauss:
        case Activation::Sin:
        case Activation::Hat:
            return true;
        default:
            return false;
    }
}

// Whether the enabled connections among these nodes close a cycle: Kahn's
// order over the union, which places every node unless one waits on itself.
bool hasCycle(const std::map<NodeKey, NodeGene>& nodes, const std::set<ConnectionKey>& links) {
    std::map<NodeKey, int> waiting;
    std::map<NodeKey, std::vector<NodeKey>> successors;
    for (const auto& entry : nodes) {
        // Nodes no link ends at need their 0 too: they start the order, and they count in the
        // final comparison.
        waiting[entry.first] = 0;
    }
    for (const ConnectionKey& link : links) {
        ++waiting[link.output];
        successors[link.input].push_back(link.output);
    }
    std::vector<NodeKey> ready;
    for (const auto& entry : waiting) {
        if (entry.second == 0) {
            ready.push_back(entry.first);
        }
    }
    // Inputs are no genes: they wait on nothing.
    for (const ConnectionKey& link : links) {
        // The count check lets an input that feeds several nodes in only once; twice would lower
        // its successors' counts twice.
        if (link.input < 0 && waiting.count(link.input) == 0) {
            waiting[link.input] = 0;
            ready.push_back(link.input);
        }
    }
    std::size_t placed = 0;
    while (!ready.empty()) {
        const NodeKey node = ready.back();
        ready.pop_back();
        ++placed;
        for (const NodeKey next : successors[node]) {
            if (--waiting[next] == 0) {
                ready.push_back(next);
            }
        }
    }
    // With links 1 to 2 and 2 to 1 neither count reaches 0, so both nodes stay unplaced.
    return placed != waiting.size();
}

}  // namespace

bool padToUnion(const std::vector<const Genome*>& genomes, std::vector<Genome>& padded) {
    std::map<NodeKey, NodeGene> nodes;
    std::set<ConnectionKey> links;
    for (const Genome* genome : genomes) {
        bool connected = false;
        for (const auto& entry : genome->nodes) {
            const NodeGene& node = entry.second;
            // An added zero is harmless only in a sum: it would turn a product into 0, a Max of -2
            // into 0 and a Mean of 4 into 2.
            if (node.aggregation != Aggregation::Sum || !boundedOnFiniteInput(node.activation)) {
                return false;
            }
            const auto [known, inserted] = nodes.emplace(node.key, node);
            if (!inserted && known->second.activation != node.activation) {
                return false;
            }
        }
        for (const auto& entry : genome->connections) {
            if (entry.second.enabled) {
                links.insert(entry.first);
                connected = true;
            }
        }
        if (!connected) {
            return false;
        }
    }
    // Genomes without cycles can still form one together, when one links 1 to 2 and another 2 to
    // 1.
    if (hasCycle(nodes, links)) {
        return false;
    }

    // No genome may point into padded, as clearing it would destroy that genome before it is
    // copied.
    padded.clear();
    padded.reserve(genomes.size());
    for (const Genome* genome : genomes) {
        Genome copy;
        copy.key = genome->key;
        copy.fitness = genome->fitness;
        copy.thresholdStreak = genome->thresholdStreak;
        copy.numOutputs = genome->numOutputs;
        for (const auto& entry : nodes) {
            const auto own = genome->nodes.find(entry.first);
            if (own != genome->nodes.end()) {
                copy.nodes.emplace(entry.first, own->second);
            } else {
                NodeGene blank = entry.second;
                blank.bias = 0.0;
                blank.response = 1.0;
                copy.nodes.emplace(entry.first, blank);
            }
        }
        for (const ConnectionKey& link : links) {
            const auto own = genome->connections.find(link);
            ConnectionGene gene;
            gene.key = link;
            gene.enabled = true;
            // A disabled gene keeps its weight, so the enabled test is needed: a disabled 0.7 must
            // enter as 0.
            gene.weight =
                own != genome->connections.end() && own->second.enabled ? own->second.weight : 0.0;
            copy.connections.emplace(link, gene);
        }
        padded.push_back(std::move(copy));
    }
    return true;
}

}  // namespace neat
