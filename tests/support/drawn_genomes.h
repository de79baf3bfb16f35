#pragma once

// Genomes built by hand for the tests of the network's pictures (the
// layout and the play panel): shapes a grown champion has, keys of up to
// six digits, a network twelve hidden layers deep.
#include <vector>

#include "neat/genome/genome.h"

namespace drawn_genomes {

// A genome built from a list of nodes and connections, disabled ones marked.
struct Link {
    int from;
    int to;
    double weight;
    bool enabled = true;
};

inline neat::Genome genomeOf(const std::vector<int>& hidden, const std::vector<Link>& links) {
    neat::Genome genome;
    genome.key = 1;
    genome.numOutputs = 1;
    neat::NodeGene output;
    output.key = 0;
    genome.nodes[0] = output;
    for (int key : hidden) {
        neat::NodeGene node;
        node.key = key;
        genome.nodes[key] = node;
    }
    for (const Link& link : links) {
        neat::ConnectionGene gene;
        gene.key = {link.from, link.to};
        gene.weight = link.weight;
        gene.enabled = link.enabled;
        genome.connections[gene.key] = gene;
    }
    return genome;
}

// A grown champion's shape: keys of one to six digits, links that skip
// layers from every input, both signs.
inline neat::Genome grownWithLongKeys() {
    return genomeOf({7, 880, 1899, 3614, 26452, 123456}, {{-1, 7, 1.2},
                                                          {-2, 7, -0.8},
                                                          {-3, 880, 0.4},
                                                          {-4, 1899, -2.0},
                                                          {7, 880, 0.9},
                                                          {880, 3614, -1.1},
                                                          {1899, 3614, 0.3},
                                                          {3614, 26452, 1.7},
                                                          {-1, 26452, -0.6},
                                                          {26452, 123456, 1},
                                                          {-2, 123456, 0.2},
                                                          {123456, 0, 2.5},
                                                          {7, 0, -1.4},
                                                          {-3, 0, 0.8},
                                                          {-4, 0, -0.5},
                                                          {1899, 0, 0.7},
                                                          {880, 123456, -0.9},
                                                          {-1, 0, 0.1}});
}

// Twelve hidden layers keyed with five digits, every input read at several
// depths and several layers skipped on the way to the output.
inline neat::Genome twelveDeepFiveDigitKeys() {
    std::vector<Link> links;
    for (int depth = 1; depth <= 12; ++depth) {
        const int key = 20000 + depth;
        links.push_back({depth == 1 ? -1 : key - 1, key, depth % 2 == 0 ? 0.8 : -0.8});
        if (depth % 3 == 0) {
            links.push_back({-1 - depth / 3 % 4, key, 0.5});
        }
        if (depth % 4 == 1) {
            links.push_back({key, 0, depth % 8 == 1 ? -1.0 : 1.0});
        }
    }
    links.push_back({20012, 0, 1.5});
    links.push_back({-2, 0, -0.3});
    std::vector<int> keys;
    for (int depth = 1; depth <= 12; ++depth) {
        keys.push_back(20000 + depth);
    }
    return genomeOf(keys, links);
}

}  // namespace drawn_genomes
