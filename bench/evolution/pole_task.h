#pragma once

#include <cstdint>

#include "cart_poles.h"
#include "neat/config/config.h"
#include "neat/evolution/population.h"
#include "neat/genome/genome.h"
#include "neat/network/feed_forward_network.h"

// Double pole balancing with velocities as a fitness task, shared by the
// pole benchmark and its test. The network sees the whole state, each
// component scaled to about -1 ... 1 (positions by their failure bounds,
// speeds by 2 m/s or 2 rad/s), and its one output o in 0 ... 1 pushes the
// cart with (2 o - 1) * 10 N. Its fitness is the number of actions it keeps
// both poles up and the cart on the track from the standard start, at most
// 100,000: a network that lasts them all balances.
namespace pole_task {

inline constexpr long kBalancedActions = 100000;

inline void observe(const cart_poles::State& state, double* inputs) {
    inputs[0] = state.x / cart_poles::kTrackHalfLength;
    inputs[1] = state.xSpeed / 2.0;
    inputs[2] = state.longAngle / cart_poles::kFailureAngle;
    inputs[3] = state.longSpeed / 2.0;
    inputs[4] = state.shortAngle / cart_poles::kFailureAngle;
    inputs[5] = state.shortSpeed / 2.0;
}

inline double forceOf(double output) {
    return (2.0 * output - 1.0) * cart_poles::kMaxForce;
}

// Actions until the first failure, at most `limit`.
inline long actionsBalanced(neat::FeedForwardNetwork& network, long limit) {
    cart_poles::State state = cart_poles::standardStart();
    double inputs[6];
    for (long action = 0; action < limit; ++action) {
        observe(state, inputs);
        state = cart_poles::act(state, forceOf(network.activate(inputs, 6)[0]));
        if (cart_poles::failed(state)) {
            return action;
        }
    }
    return limit;
}

inline double fitness(const neat::Genome& genome, const neat::Config& config) {
    neat::FeedForwardNetwork network = neat::FeedForwardNetwork::create(genome, config);
    return static_cast<double>(actionsBalanced(network, kBalancedActions));
}

inline void evaluate(const neat::GenomeList& genomes, const neat::Config& config) {
    for (const auto& entry : genomes) {
        entry.second->fitness = fitness(*entry.second, config);
    }
}

// The success rule itself, independent of the fitness the run recorded.
inline bool solves(const neat::Genome& genome, const neat::Config& config) {
    neat::FeedForwardNetwork network = neat::FeedForwardNetwork::create(genome, config);
    return actionsBalanced(network, kBalancedActions) == kBalancedActions;
}

}  // namespace pole_task
