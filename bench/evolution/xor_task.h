#pragma once

#include <cmath>

#include "neat/config/config.h"
#include "neat/evolution/population.h"
#include "neat/genome/genome.h"
#include "neat/network/feed_forward_network.h"

// Exclusive or as a fitness task, shared by the XOR test and benchmark.
namespace xor_task {

struct Case {
    double a;
    double b;
    double expected;
};

inline constexpr Case kCases[4] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}};

// 4 minus the sum of squared errors: 4 for a perfect network. A fitness above
// 3.75 means a sum of squared errors below 0.25, so no single error reaches
// 0.5 and the network answers every case on the right side of 0.5: the
// configured threshold must stay above 3.75 for a solution to be a solution.
inline double fitness(const neat::Genome& genome, const neat::Config& config) {
    neat::FeedForwardNetwork network = neat::FeedForwardNetwork::create(genome, config);
    double squaredErrors = 0.0;
    for (const Case& c : kCases) {
        const double error = network.activate({c.a, c.b})[0] - c.expected;
        squaredErrors += error * error;
    }
    return 4.0 - squaredErrors;
}

inline void evaluate(const neat::GenomeList& genomes, const neat::Config& config) {
    for (const auto& entry : genomes) {
        entry.second->fitness = fitness(*entry.second, config);
    }
}

// The success rule itself, independent of fitness: below 0.5 for equal
// inputs, at or above 0.5 for different ones.
inline bool solves(const neat::Genome& genome, const neat::Config& config) {
    neat::FeedForwardNetwork network = neat::FeedForwardNetwork::create(genome, config);
    for (const Case& c : kCases) {
        const double output = network.activate({c.a, c.b})[0];
        if ((c.expected > 0.5) != (output >= 0.5)) {
            return false;
        }
    }
    return true;
}

}  // namespace xor_task
