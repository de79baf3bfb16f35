#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "cart_poles.h"
#include "neat/config/config.h"
#include "neat/evolution/population.h"
#include "neat/genome/genome.h"
#include "neat/network/feed_forward_network.h"
#include "neat/network/recurrent_network.h"

// Double pole balancing as fitness tasks, shared by the pole benchmark and
// its test. A network's one output o in 0 ... 1 pushes the cart with
// (2 o - 1) * 10 N; its inputs are the state, scaled. A network that keeps
// both poles up and the cart on the track for 100,000 actions from the
// standard start balances.
namespace pole_task {

inline constexpr long kBalancedActions = 100000;

// The angles are scaled by 0.1 rad rather than by the failure bound: a
// balanced pole leans by a degree or two and moves by hundredths of a
// degree per action, and without velocities the network must tell the
// poles' speeds from how its inputs change from one action to the next.
// Over the failure bound those changes were too small for the weights to
// make much of. Measured on seeds 1-100 with velocities: 642 mean
// evaluations against 968; without them, on seeds 1-10: 7 runs in 10
// solved against 3 (the configuration's other values as they were then).
inline constexpr double kAngleScale = 0.1;

inline double forceOf(double output) {
    return (2.0 * output - 1.0) * cart_poles::kMaxForce;
}

// Actions until the first failure from `start`, at most `limit`. `observe`
// writes the network's inputs for a state; `watch` sees each action's state
// and number while the poles are still up.
template <class Network, class Observe, class Watch>
long actionsBalanced(Network& network, Observe observe, cart_poles::State start, long limit,
                     Watch watch) {
    cart_poles::State state = start;
    double inputs[6];
    for (long action = 0; action < limit; ++action) {
        const std::size_t count = observe(state, inputs);
        state = cart_poles::act(state, forceOf(network.activate(inputs, count)[0]));
        if (cart_poles::failed(state)) {
            return action;
        }
        watch(state, action);
    }
    return limit;
}

template <class Network, class Observe>
long actionsBalanced(Network& network, Observe observe, cart_poles::State start, long limit) {
    return actionsBalanced(network, observe, start, limit, [](const cart_poles::State&, long) {});
}

// With velocities: the network sees the whole state (the cart's position
// by the track's half-length, the angles by kAngleScale, speeds by 2 m/s or
// 2 rad/s), so it needs no memory and is feed-forward. Its fitness is the number of actions it
// balances from the standard start, at most 100,000.
namespace with_velocities {

inline std::size_t observe(const cart_poles::State& state, double* inputs) {
    inputs[0] = state.x / cart_poles::kTrackHalfLength;
    inputs[1] = state.xSpeed / 2.0;
    inputs[2] = state.longAngle / kAngleScale;
    inputs[3] = state.longSpeed / 2.0;
    inputs[4] = state.shortAngle / kAngleScale;
    inputs[5] = state.shortSpeed / 2.0;
    return 6;
}

inline long balanced(const neat::Genome& genome, const neat::Config& config) {
    neat::FeedForwardNetwork network = neat::FeedForwardNetwork::create(genome, config);
    return actionsBalanced(network, observe, cart_poles::standardStart(), kBalancedActions);
}

inline void evaluate(const neat::GenomeList& genomes, const neat::Config& config) {
    for (const auto& entry : genomes) {
        entry.second->fitness = static_cast<double>(balanced(*entry.second, config));
    }
}

// The success rule itself, independent of the fitness the run recorded.
inline bool solves(const neat::Genome& genome, const neat::Config& config) {
    return balanced(genome, config) == kBalancedActions;
}

}  // namespace with_velocities

// Without velocities: the network sees only the cart's position and the two
// angles, so it must work the speeds out from what it saw before, and is
// recurrent (feed_forward = false). The rules follow Gruau, Whitley and
// Pyeatt (1996), "A comparison between cellular encoding and direct encoding
// for genetic neural networks", as Stanley and Miikkulainen (2002) used
// them:
//  - fitness over 1,000 actions from the standard start rewards lasting and,
//    once the poles have been up for 100 actions, damping the swinging:
//        0.1 t / 1000 + 0.9 * 0.75 / (sum over the last 100 actions of
//                                     |x| + |x'| + |a1| + |a1'|)
//    (the second term 0 before 100 actions, and held at most 10 here so
//    that no fitness reaches that of a solution);
//  - each generation its fittest network is tested: it solves the task
//    when it balances 100,000 actions from the standard start and, from at
//    least 200 of 625 other starts, 1,000 actions. Those starts take x,
//    x', a1 and a1' each at 0.05, 0.25, 0.5, 0.75 and 0.95 of the ranges
//    +-2.16 m, +-1.35 m/s, +-3.6 degrees and +-8.6 degrees/s, the short
//    pole upright and at rest. A solution gets fitness 100, the threshold
//    of the benchmark's configuration, which ends the run.
namespace without_velocities {

inline constexpr long kFitnessActions = 1000;
inline constexpr int kDampingWindow = 100;
inline constexpr double kMostDamping = 10.0;
inline constexpr double kSolvedFitness = 100.0;
inline constexpr int kGeneralizationStarts = 625;
inline constexpr int kGeneralizationNeeded = 200;

// Scaled as with velocities.
inline std::size_t observe(const cart_poles::State& state, double* inputs) {
    inputs[0] = state.x / cart_poles::kTrackHalfLength;
    inputs[1] = state.longAngle / kAngleScale;
    inputs[2] = state.shortAngle / kAngleScale;
    return 3;
}

inline double fitness(const neat::Genome& genome, const neat::Config& config) {
    neat::RecurrentNetwork network = neat::RecurrentNetwork::create(genome, config);
    double swing[kDampingWindow] = {};
    const long action = actionsBalanced(
        network, observe, cart_poles::standardStart(), kFitnessActions,
        [&swing](const cart_poles::State& state, long at) {
            swing[at % kDampingWindow] = std::abs(state.x) + std::abs(state.xSpeed) +
                                         std::abs(state.longAngle) + std::abs(state.longSpeed);
        });
    double damping = 0.0;
    if (action >= kDampingWindow) {
        double sum = 0.0;
        for (double value : swing) {
            sum += value;
        }
        damping = sum > 0.75 / kMostDamping ? 0.75 / sum : kMostDamping;
    }
    return 0.1 * static_cast<double>(action) / kFitnessActions + 0.9 * damping;
}

// The other starts of the generalization test, in a fixed order.
inline cart_poles::State generalizationStart(int index) {
    static constexpr double kFractions[5] = {0.05, 0.25, 0.5, 0.75, 0.95};
    const double degree = cart_poles::kPi / 180.0;
    auto within = [](double range, int choice) { return range * (2.0 * kFractions[choice] - 1.0); };
    cart_poles::State start;
    start.x = within(2.16, index % 5);
    start.xSpeed = within(1.35, index / 5 % 5);
    start.longAngle = within(3.6 * degree, index / 25 % 5);
    start.longSpeed = within(8.6 * degree, index / 125 % 5);
    return start;
}

// How many of the other starts `network` balances for a whole trial, each
// from a fresh memory so that no start inherits what the one before taught.
inline int generalizedStarts(neat::RecurrentNetwork& network) {
    int generalized = 0;
    for (int index = 0; index < kGeneralizationStarts; ++index) {
        network.reset();
        if (actionsBalanced(network, observe, generalizationStart(index), kFitnessActions) ==
            kFitnessActions) {
            ++generalized;
        }
    }
    return generalized;
}

inline bool solves(const neat::Genome& genome, const neat::Config& config) {
    neat::RecurrentNetwork network = neat::RecurrentNetwork::create(genome, config);
    if (actionsBalanced(network, observe, cart_poles::standardStart(), kBalancedActions) <
        kBalancedActions) {
        return false;
    }
    return generalizedStarts(network) >= kGeneralizationNeeded;
}

inline void evaluate(const neat::GenomeList& genomes, const neat::Config& config) {
    neat::Genome* fittest = nullptr;
    for (const auto& entry : genomes) {
        entry.second->fitness = fitness(*entry.second, config);
        if (fittest == nullptr || *entry.second->fitness > *fittest->fitness) {
            fittest = entry.second;
        }
    }
    if (fittest != nullptr && solves(*fittest, config)) {
        fittest->fitness = kSolvedFitness;
    }
}

}  // namespace without_velocities

}  // namespace pole_task
