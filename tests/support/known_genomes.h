#pragma once

#include "neat/config/config.h"
#include "neat/genome/genome.h"

// Genomes whose networks give known outputs, and the configuration the game
// builds them with: four inputs, one output node with an identity activation
// by default, so that the output is exactly bias + weight * input.
inline neat::Config gameConfig() {
    neat::Config config;
    config.genome.numInputs = 4;
    config.genome.numOutputs = 1;
    return config;
}

// No connection: the output is activation(bias) in every frame.
inline neat::Genome constantGenome(neat::GenomeKey key, double bias,
                                   neat::Activation activation = neat::Activation::Identity) {
    neat::Genome genome;
    genome.key = key;
    genome.numOutputs = 1;
    neat::NodeGene output;
    output.key = 0;
    output.bias = bias;
    output.activation = activation;
    genome.nodes[0] = output;
    return genome;
}

inline neat::Genome neverJumps(neat::GenomeKey key) {
    return constantGenome(key, 0.0);
}

inline neat::Genome alwaysJumps(neat::GenomeKey key) {
    return constantGenome(key, 1.0);
}

// Jumps whenever the ball's centre is below `row`: the first input is
// ypos / 500, so bias + ypos / 500 > 0.5 exactly when ypos > row.
inline neat::Genome jumpsBelowRow(neat::GenomeKey key, double row) {
    neat::Genome genome = constantGenome(key, 0.5 - row / 500.0);
    genome.connections[{-1, 0}] = neat::ConnectionGene{{-1, 0}, 1.0, true};
    return genome;
}

// 0.01 added `frames` times to 0, the way a genome earns its fitness.
inline double creditFor(int frames) {
    double fitness = 0.0;
    for (int i = 0; i < frames; ++i) {
        fitness += 0.01;
    }
    return fitness;
}
