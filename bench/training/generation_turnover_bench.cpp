// The engine's and the world's work between two generations of the real
// program, headless: everything from the last frame of one generation to the
// first frame of the next. That is the stagnation check, breeding,
// speciation, the reporters (the console report and the statistics, as the
// program adds them), reading the floor picture and building the next
// GenerationWorld with one network per genome, and afterwards taking the
// world down and checking the fitness values. The frames themselves are
// played but not timed.
//
// The genomes are those of the window benchmark and the end-to-end tests:
// balls that never jump (no connection, one output node, one species), so
// every generation lasts exactly 39 frames. At 200 frames per second those
// take 195 ms; the program keeps up only if this work takes a few ms.
//
//   generation_turnover_bench [benchmark options]

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>

#include "game/generation_world.h"
#include "neat/config/config.h"
#include "neat/evolution/population.h"
#include "neat/report/console_reporter.h"
#include "neat/report/statistics_reporter.h"
#include "playfield/floor.h"
#include "random/random_source.h"
#include "support/headless_main.h"
#include "support/test_configs.h"
#include "window/generation_play.h"

namespace {

using Clock = std::chrono::steady_clock;

// Neither of these two is inlined, so that callgrind can count the
// instructions of the work between generations alone:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*nextGeneration*'
//     generation_turnover_bench --benchmark_filter=10000 --benchmark_min_time=0.001
// collects the one timed generation that so short a minimum time leaves;
// the program total less playFrames' inclusive cost is the work between.
[[gnu::noinline]] void playFrames(game::GenerationWorld& world, playfield::Floor& floor) {
    while (world.ballsLeft() > 0) {
        benchmark::DoNotOptimize(world.step());
        floor.update();
    }
}

// Breeds the next generation and plays it.
[[gnu::noinline]] void nextGeneration(neat::Population& population,
                                      const neat::FitnessFunction& fitness) {
    population.run(fitness, 1);
}

void generationTurnover(benchmark::State& state) {
    const neat::Config config =
        neat::Config::parse(neverJumpConfig(static_cast<int>(state.range(0))), "never-jump");
    neat::Population population(config, 11);
    // The program's reporters; the console goes nowhere, but is written and
    // flushed as on a terminal.
    std::ofstream console("/dev/null");
    population.addReporter(std::make_shared<neat::ConsoleReporter>(true, console));
    population.addReporter(std::make_shared<neat::StatisticsReporter>());
    RandomSource obstacleRandom(7);

    // What eval_genoms does around its frames, through the same code; the
    // frames' time is kept to be left out.
    Clock::duration frameTime{};
    game::GenerationWorld::Storage worldStorage;
    const neat::FitnessFunction fitness = [&](const neat::GenomeList& genomes,
                                              const neat::Config& given) {
        playfield::Floor floor(ZINDLE_FLOOR_PNG);
        window::playGenerationWorld(genomes, given, obstacleRandom, worldStorage,
                                    [&](game::GenerationWorld& world) {
                                        const auto framesStarted = Clock::now();
                                        playFrames(world, floor);
                                        frameTime = Clock::now() - framesStarted;
                                    });
    };
    // The first call evaluates the first generation; every later call breeds
    // the next one first, as between two generations of the program. One
    // generation more is played before timing, so that even a single timed
    // iteration (as under callgrind) sees a run under way: one whose engine
    // has bred before.
    population.run(fitness, 2);
    for (auto _ : state) {
        const auto start = Clock::now();
        nextGeneration(population, fitness);
        const auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start - frameTime).count());
    }
    state.counters["genomes"] = static_cast<double>(population.genomes().size());
    state.counters["species"] = static_cast<double>(population.species().size());
}

BENCHMARK(generationTurnover)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarksHeadless(argc, argv);
}
