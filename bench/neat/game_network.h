#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "neat/config/config.h"
#include "neat/genome/genome.h"

// A small network of the game's kind, fixed for benchmarking: 3 inputs, 5
// hidden and 1 output node, input -> hidden and hidden -> output fully
// connected, every node sum + sigmoid with a bias. It is not the shipped
// configuration's network, which is 4-8-1 (four sensors, eight hidden nodes);
// the figures measured on this 3-5-1 network are kept comparable over time.
// bench/neat/game_network.js holds the same numbers; change both together.
namespace game_network {

constexpr int kInputs = 3;
constexpr int kHidden = 5;

// Row h: the weights from inputs -1, -2, -3 into hidden node h.
constexpr double kHiddenWeights[kHidden][kInputs] = {{0.83, -1.27, 0.41},
                                                     {-0.56, 0.92, 1.68},
                                                     {1.12, 0.37, -0.88},
                                                     {-1.45, -0.21, 0.64},
                                                     {0.29, 1.53, -1.06}};
constexpr double kHiddenBias[kHidden] = {0.12, -0.47, 0.33, 0.08, -0.26};
constexpr double kOutputWeights[kHidden] = {1.31, -0.74, 0.95, -1.18, 0.57};
constexpr double kOutputBias = -0.19;

inline neat::GenomeConfig config() {
    neat::GenomeConfig config;
    config.numInputs = kInputs;
    config.numOutputs = 1;
    return config;
}

// Hidden nodes take keys 1 ... 5; the output is node 0.
inline neat::Genome genome() {
    neat::Genome genome;
    genome.numOutputs = 1;
    genome.nodes[0] = neat::NodeGene{0, kOutputBias};
    for (int h = 0; h < kHidden; ++h) {
        const neat::NodeKey hidden = h + 1;
        genome.nodes[hidden] = neat::NodeGene{hidden, kHiddenBias[h]};
        for (int i = 0; i < kInputs; ++i) {
            const neat::ConnectionKey key{-1 - i, hidden};
            genome.connections[key] = neat::ConnectionGene{key, kHiddenWeights[h][i]};
        }
        const neat::ConnectionKey out{hidden, 0};
        genome.connections[out] = neat::ConnectionGene{out, kOutputWeights[h]};
    }
    return genome;
}

// `count` input triples spread over the ranges the game feeds: ball height
// over the play field's height, distance to the pipe, distance to the lower
// pipe edge (both over the pipe spacing). Golden-ratio steps keep the
// sequence deterministic and identical in both languages.
inline std::vector<double> inputTable(std::size_t count) {
    constexpr double kLow[kInputs] = {0.0, -0.15, -0.83};
    constexpr double kHigh[kInputs] = {0.94, 1.96, 1.4};
    constexpr double kStep[kInputs] = {0.6180339887498949, 0.7548776662466927, 0.5698402909980532};
    std::vector<double> table;
    for (std::size_t k = 0; k < count; ++k) {
        for (int i = 0; i < kInputs; ++i) {
            double unit = static_cast<double>(k + 1) * kStep[i];
            unit -= std::floor(unit);
            table.push_back(kLow[i] + (kHigh[i] - kLow[i]) * unit);
        }
    }
    return table;
}

}  // namespace game_network
