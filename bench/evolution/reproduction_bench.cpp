// One generation's reproduction step (speciation of the offspring included)
// at several population sizes, with evolved-looking networks: four inputs,
// one output and genomes grown by a few dozen rounds of structural mutation.

#include <benchmark/benchmark.h>

#include "neat/config.h"
#include "neat/innovation_tracker.h"
#include "neat/reproduction.h"
#include "neat/species_set.h"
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
    genome.nodeAddProbability = 0.2;
    genome.nodeDeleteProbability = 0.1;
    genome.connectionAddProbability = 0.5;
    genome.connectionDeleteProbability = 0.2;
    config.speciation.compatibilityThreshold = 3.0;
    config.speciation.targetSpecies = 15;
    config.reproduction.elitism = 2;
    config.reproduction.survivalThreshold = 0.2;
    return config;
}

struct Generation {
    neat::Config config;
    neat::GenomeMap population;
    neat::SpeciesSet species;
    neat::InnovationTracker tracker;
    neat::Reproduction reproduction;
    RandomSource random;

    explicit Generation(int size)
        : config(benchConfig(size)),
          species(config.speciation),
          tracker(neat::InnovationTracker::forConfig(config.genome)),
          reproduction(config),
          random(99) {
        population = reproduction.createNew(size, tracker, random);
        // Grow the genomes the way a run would, a little differently each.
        for (int round = 0; round < 40; ++round) {
            tracker.startGeneration();
            for (auto& entry : population) {
                entry.second.mutate(config.genome, tracker, random);
            }
        }
        for (auto& entry : population) {
            entry.second.fitness = random.uniformReal() * 10.0;
        }
        // A few rounds let the threshold settle near the target species count.
        for (int generation = 0; generation < 5; ++generation) {
            species.speciate(population, generation);
        }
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
    for (auto _ : state) {
        state.PauseTiming();
        neat::SpeciesSet species = base.species;
        neat::InnovationTracker tracker = base.tracker;
        state.ResumeTiming();

        neat::GenomeMap next =
            base.reproduction.reproduce(species, base.population, 5, tracker, base.random, {});
        species.speciate(next, 6);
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
