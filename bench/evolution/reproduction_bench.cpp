// One generation's reproduction step (speciation of the offspring included)
// at several population sizes, with the population of a run in progress:
// four inputs, one output, 30 generations evolved under a made-up fitness.

#include <benchmark/benchmark.h>

#include <cmath>

#include "neat/config/config.h"
#include "neat/genome/innovation_tracker.h"
#include "neat/reproduction/reproduction.h"
#include "neat/speciation/species_set.h"
#include "random/random_source.h"

namespace {

neat::Config benchConfig(int populationSize) {
    neat::Config config;
    config.run.populationSize = populationSize;
    neat::GenomeConfig& genome = config.genome;
    genome.numInputs = 4;
    genome.numOutputs = 1;
    genome.activation.defaultValue = "tanh";
    genome.activation.options = {"tanh", "sigmoid", "relu"};
    genome.activation.mutateRate = 0.05;
    genome.aggregation.defaultValue = "sum";
    genome.aggregation.options = {"sum"};
    genome.nodeAddProbability = 0.1;
    genome.nodeDeleteProbability = 0.05;
    genome.connectionAddProbability = 0.3;
    genome.connectionDeleteProbability = 0.1;
    config.speciation.compatibilityThreshold = 3.0;
    config.speciation.targetSpecies = 15;
    config.speciation.thresholdAdjustStep = 0.3;
    config.reproduction.elitism = 2;
    config.reproduction.survivalThreshold = 0.2;
    return config;
}

constexpr int kWarmUpGenerations = 30;

struct Generation {
    neat::Config config;
    neat::GenomeMap population;
    neat::GenomeList list;  // the population as the engine walks it
    neat::SpeciesSet species;
    neat::InnovationTracker tracker;
    neat::Reproduction reproduction;
    RandomSource random;

    void giveFitness() {
        for (auto& entry : population) {
            double sum = 0.0;
            for (const auto& connection : entry.second.connections) {
                sum += connection.second.enabled ? std::tanh(connection.second.weight) : 0.0;
            }
            entry.second.fitness =
                sum / (1.0 + entry.second.connections.size()) + random.uniformReal();
        }
    }

    explicit Generation(int size)
        : config(benchConfig(size)),
          species(config.speciation),
          tracker(neat::InnovationTracker::forConfig(config.genome)),
          reproduction(config),
          random(99) {
        // Evolve for a while with a made-up fitness, so that the genomes,
        // their kinship and the species look like those of a real run.
        population = reproduction.createNew(size, tracker, random);
        neat::listGenomes(population, list);
        species.speciate(list, 0);
        for (int generation = 0; generation < kWarmUpGenerations; ++generation) {
            giveFitness();
            population = reproduction.reproduce(species, list, tracker, random);
            neat::listGenomes(population, list);
            species.speciate(list, generation + 1);
        }
        giveFitness();
    }
};

void BM_ReproductionStep(benchmark::State& state) {
    Generation base(static_cast<int>(state.range(0)));
    double nodes = 0;
    double connections = 0;
    for (const auto& entry : base.population) {
        nodes += entry.second.nodeCount();
        connections += entry.second.enabledConnectionCount();
    }
    neat::GenomeList nextList;
    for (auto _ : state) {
        state.PauseTiming();
        neat::SpeciesSet species = base.species;
        neat::InnovationTracker tracker = base.tracker;
        state.ResumeTiming();

        neat::GenomeMap next =
            base.reproduction.reproduce(species, base.list, tracker, base.random);
        // Listed as the engine lists every new generation.
        neat::listGenomes(next, nextList);
        species.speciate(nextList, kWarmUpGenerations + 1);
        benchmark::DoNotOptimize(next);

        state.PauseTiming();
        next.clear();  // freeing 10,000 genomes is not part of the step
        state.ResumeTiming();
    }
    const double size = static_cast<double>(base.population.size());
    state.counters["species"] = static_cast<double>(base.species.size());
    state.counters["nodes/genome"] = nodes / size;
    state.counters["connections/genome"] = connections / size;
    state.counters["genomes/s"] =
        benchmark::Counter(size, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_ReproductionStep)->Arg(150)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
