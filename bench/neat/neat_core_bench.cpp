#include <benchmark/benchmark.h>

#include <vector>

#include "game_network.h"
#include "neat/genome/genome.h"
#include "neat/genome/innovation_tracker.h"
#include "neat/network/feed_forward_network.h"
#include "neat/network/network_batch.h"
#include "neat/network/network_plan.h"
#include "neat/network/recurrent_network.h"
#include "neat/network/vector_targets.h"
#include "neat/node_functions/sigmoid.h"
#include "random/random_source.h"

namespace {

neat::GenomeConfig benchConfig(int inputs, int outputs, int hidden) {
    neat::GenomeConfig config;
    config.numInputs = inputs;
    config.numOutputs = outputs;
    config.numHidden = hidden;
    config.initialConnection = neat::InitialConnection::Full;
    config.activation = {"sigmoid", {"sigmoid", "tanh", "relu"}, 0.1};
    config.aggregation = {"sum", {"sum"}, 0.0};
    return config;
}

// A layered network with about `connections` enabled connections, every one of
// them on a path to an output: inputs -> hidden -> outputs, fully connected.
struct Sized {
    int inputs, outputs, hidden;
};

Sized sizeFor(int connections) {
    switch (connections) {
        case 10:
            return {4, 1, 2};  // 4*2 + 2*1 = 10
        case 100:
            return {4, 2, 16};  // 64 + 32 = 96
        default:
            return {20, 5, 40};  // 800 + 200 = 1000
    }
}

// The same layered networks through either phenotype: the recurrent one
// computes every node from the previous activation's values, so the two
// do the same arithmetic per activation and their rates compare directly.
template <class Network>
void networkActivation(benchmark::State& state) {
    Sized size = sizeFor(static_cast<int>(state.range(0)));
    neat::GenomeConfig config = benchConfig(size.inputs, size.outputs, size.hidden);
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config);
    RandomSource random(1);
    neat::Genome genome = neat::Genome::createNew(1, config, tracker, random);
    Network network = Network::create(genome, config);
    std::vector<double> inputs(static_cast<std::size_t>(size.inputs), 0.3);
    for (auto _ : state) {
        inputs[0] += 1e-9;
        benchmark::DoNotOptimize(network.activate(inputs).data());
    }
    const double connections = static_cast<double>(network.evaluatedConnectionCount());
    state.counters["connections"] = connections;
    state.counters["activations/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["connections/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * connections, benchmark::Counter::kIsRate);
}
BENCHMARK_TEMPLATE(networkActivation, neat::FeedForwardNetwork)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK_TEMPLATE(networkActivation, neat::RecurrentNetwork)->Arg(10)->Arg(100)->Arg(1000);

// The benchmark's fixed network of the game's shape (game_network.h: 4-8-1) on varied inputs,
// one activation per iteration; bench/neat/side_by_side.sh sets it against JavaScript.
void gameNetworkActivation(benchmark::State& state) {
    neat::FeedForwardNetwork network =
        neat::FeedForwardNetwork::create(game_network::genome(), game_network::config());
    constexpr std::size_t kSamples = 1024;
    const std::vector<double> inputs = game_network::inputTable(kSamples);
    std::size_t sample = 0;
    double sum = 0.0;
    for (auto _ : state) {
        const double* input = inputs.data() + game_network::kInputs * sample;
        sum += network.activate(input, game_network::kInputs)[0];
        sample = (sample + 1) % kSamples;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["activations/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Wall-clock time, as the JavaScript side measures.
BENCHMARK(gameNetworkActivation)->UseRealTime();

// The batch kernel of each vector target this processor runs: sixteen
// networks of the game's shape (game_network.h) evaluated side by side per
// iteration, as the game's lanes evaluate them every frame, on one thread.
// Arg: the target's place in neat::runnableVectorTargets(), best first; the
// label names it. genome_frames/s counts one network evaluated once as one.
void batchEvaluation(benchmark::State& state) {
    const std::vector<neat::VectorTarget> targets = neat::runnableVectorTargets();
    const auto index = static_cast<std::size_t>(state.range(0));
    if (index >= targets.size()) {
        state.SkipWithError("this processor runs fewer targets");
        return;
    }
    neat::NetworkPlan plan;
    neat::planNetwork(game_network::genome(), game_network::config(), plan);
    neat::NetworkBatch batch = [&plan, &targets, index] {
        const neat::VectorTargetScope only(targets[index]);
        return neat::NetworkBatch(plan);
    }();
    constexpr std::size_t kSamples = 1024;
    const std::vector<double> inputs = game_network::inputTable(kSamples);
    std::size_t sample = 0;
    double sum = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < game_network::kInputs; ++i) {
            double* row = batch.inputRow(static_cast<std::size_t>(i));
            for (std::size_t lane = 0; lane < neat::kBatchLanes; ++lane) {
                row[lane] = inputs[game_network::kInputs * ((sample + lane) % kSamples) +
                                   static_cast<std::size_t>(i)];
            }
        }
        batch.evaluate();
        sum += batch.outputRow(0)[0];
        sample = (sample + 1) % kSamples;
    }
    benchmark::DoNotOptimize(sum);
    state.SetLabel(neat::vectorTargetName(targets[index]));
    state.counters["genome_frames/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * neat::kBatchLanes), benchmark::Counter::kIsRate);
}
BENCHMARK(batchEvaluation)->DenseRange(0, 3);

// The same network written out as a C++ function with its numbers as
// constants, the counterpart of game_network.js, evaluated with the engine's
// sigmoid and its order of operations, so that it returns activate()'s values
// to the bit. It shows what the compiler itself makes of this one network
// under the engine's arithmetic: the ceiling of any exact evaluator.
inline double straightLineBody(const double* input) {
    using namespace game_network;
    double hidden[kHidden];
    for (int h = 0; h < kHidden; ++h) {
        // Each node sums its inputs in the order of their keys, the lowest
        // (the last input) first.
        double sum = input[kInputs - 1] * kHiddenWeights[h][kInputs - 1];
        for (int i = kInputs - 2; i >= 0; --i) {
            sum += input[i] * kHiddenWeights[h][i];
        }
        hidden[h] = neat::sigmoid(kHiddenBias[h] + 1.0 * sum);
    }
    double sum = hidden[0] * kOutputWeights[0];
    for (int h = 1; h < kHidden; ++h) {
        sum += hidden[h] * kOutputWeights[h];
    }
    return neat::sigmoid(kOutputBias + 1.0 * sum);
}

// Compiled for the baseline instruction set, as the engine's own code is.
double straightLineGameNetwork(const double* input) {
    return straightLineBody(input);
}

#if defined(__x86_64__) || defined(__i386__)
// Compiled for AVX2 processors, as the engine's lane kernels are where the
// processor has it: code generated for this one network on this machine
// could do no better. Exact arithmetic still (no fused multiply-adds, which
// ISO C++ mode leaves off), checked below against activate().
[[gnu::target("avx2")]] double straightLineGameNetworkAvx2(const double* input) {
    return straightLineBody(input);
}
#endif

using GameNetworkFunction = double (*)(const double*);

void timeStraightLine(benchmark::State& state, GameNetworkFunction evaluate) {
    constexpr std::size_t kSamples = 1024;
    const std::vector<double> inputs = game_network::inputTable(kSamples);
    neat::FeedForwardNetwork network =
        neat::FeedForwardNetwork::create(game_network::genome(), game_network::config());
    for (std::size_t sample = 0; sample < kSamples; ++sample) {
        const double* input = inputs.data() + game_network::kInputs * sample;
        if (evaluate(input) != network.activate(input, game_network::kInputs)[0]) {
            state.SkipWithError("the written-out network differs from activate()");
            return;
        }
    }
    std::size_t sample = 0;
    double sum = 0.0;
    for (auto _ : state) {
        sum += evaluate(inputs.data() + game_network::kInputs * sample);
        sample = (sample + 1) % kSamples;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["activations/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void gameNetworkStraightLine(benchmark::State& state) {
    timeStraightLine(state, straightLineGameNetwork);
}
BENCHMARK(gameNetworkStraightLine)->UseRealTime();

#if defined(__x86_64__) || defined(__i386__)
void gameNetworkStraightLineAvx2(benchmark::State& state) {
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("this processor has no AVX2");
        return;
    }
    timeStraightLine(state, straightLineGameNetworkAvx2);
}
BENCHMARK(gameNetworkStraightLineAvx2)->UseRealTime();
#endif

// Mutation and crossover of game-sized genomes (4 inputs, 1 output) grown by a
// few dozen mutations, with the rates of a typical configuration.
neat::GenomeConfig typicalConfig() {
    neat::GenomeConfig config = benchConfig(4, 1, 0);
    config.nodeAddProbability = 0.2;
    config.nodeDeleteProbability = 0.2;
    config.connectionAddProbability = 0.5;
    config.connectionDeleteProbability = 0.5;
    return config;
}

neat::Genome grownGenome(int key, const neat::GenomeConfig& config,
                         neat::InnovationTracker& tracker, RandomSource& random) {
    neat::Genome genome = neat::Genome::createNew(key, config, tracker, random);
    for (int i = 0; i < 40; ++i) {
        genome.mutate(config, tracker, random);
    }
    genome.fitness = random.uniformReal();
    return genome;
}

void genomeMutation(benchmark::State& state) {
    neat::GenomeConfig config = typicalConfig();
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config);
    RandomSource random(2);
    const neat::Genome parent = grownGenome(1, config, tracker, random);
    for (auto _ : state) {
        neat::Genome child = parent;
        child.mutate(config, tracker, random);
        benchmark::DoNotOptimize(child.connections.size());
    }
    state.counters["mutations/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["genes"] = static_cast<double>(parent.nodeCount() + parent.connectionCount());
}
BENCHMARK(genomeMutation);

void genomeCrossover(benchmark::State& state) {
    neat::GenomeConfig config = typicalConfig();
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config);
    RandomSource random(3);
    const neat::Genome first = grownGenome(1, config, tracker, random);
    const neat::Genome second = grownGenome(2, config, tracker, random);
    for (auto _ : state) {
        neat::Genome child = neat::Genome::crossover(first, second, 3, config, random);
        benchmark::DoNotOptimize(child.connections.size());
    }
    state.counters["crossovers/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(genomeCrossover);

}  // namespace

BENCHMARK_MAIN();
