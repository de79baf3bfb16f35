#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "neat/config/config.h"
#include "neat/genome/genome.h"

// A network of the game's shape, fixed for benchmarking: the four sensor
// values in, 8 hidden nodes, 1 output, input -> hidden and hidden -> output
// fully connected (40 connections), every node sum + sigmoid with a bias.
// That is the shape of every genome the shipped configuration makes
// (assets/config-params.txt: num_hidden = 8, initial_connection = full, no
// structure mutation); only the weights are made up.
// bench/neat/game_network.js holds the same numbers; change both together.
namespace game_network {

constexpr int kInputs = 4;
constexpr int kHidden = 8;

// Row h: the weights from inputs -1, -2, -3, -4 into hidden node h.
constexpr double kHiddenWeights[kHidden][kInputs] = {
    {-0.72, 1.29, -1.72, 0.59}, {-1.43, 0.52, -1.46, -0.25}, {-1.22, -1.50, -1.75, -0.72},
    {-0.76, -1.18, 0.01, 0.65}, {-0.66, -0.41, -0.79, 0.84}, {-0.49, -0.44, 1.55, 0.98},
    {-0.64, 1.19, 0.60, -0.80}, {1.54, -1.36, -0.50, 1.16}};
constexpr double kHiddenBias[kHidden] = {-0.02, 0.46, -0.02, 0.24, -0.22, -0.26, -0.22, 0.44};
constexpr double kOutputWeights[kHidden] = {0.78, -0.14, 0.51, -0.15, -0.44, 1.42, -1.05, -0.76};
constexpr double kOutputBias = -0.19;

inline neat::GenomeConfig config() {
    neat::GenomeConfig config;
    config.numInputs = kInputs;
    config.numOutputs = 1;
    return config;
}

// Hidden nodes take keys 1 ... 8; the output is node 0.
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

// `count` input quadruples spread over the ranges the game feeds (see
// game/sensors.h): the ball's height over the play field's height, then the
// gap to the pipe, the room below to the lower pipe and the room above to
// the upper pipe, each over the pipe spacing. Golden-ratio-like steps keep
// the sequence deterministic and identical in both languages.
inline std::vector<double> inputTable(std::size_t count) {
    constexpr double kLow[kInputs] = {0.0, -0.15, -0.83, -1.3};
    constexpr double kHigh[kInputs] = {0.94, 1.96, 1.4, 1.3};
    constexpr double kStep[kInputs] = {0.6180339887498949, 0.7548776662466927, 0.5698402909980532,
                                       0.4142135623730951};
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
