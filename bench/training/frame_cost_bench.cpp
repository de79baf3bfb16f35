// What one frame costs the game with 150, 1,000 and 10,000 balls in play:
// the world's logic alone (obstacles, credits, collision tests, one network
// evaluation per ball, moves), and the logic followed by composing the frame
// on an offscreen surface. At 200 frames per second a frame has 5 ms.
//
// The genomes are a fresh population of the shipped configuration. No ball
// can leave before its 39th frame, so a world keeps all its balls for its
// first 38 frames; the benchmark times those frames alone and builds a new
// world outside the timing after them.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "display/frame.h"
#include "draw/font.h"
#include "draw/surface.h"
#include "game/game_config.h"
#include "game/generation_world.h"
#include "neat/config/config.h"
#include "neat/evolution/population.h"
#include "playfield/constants.h"
#include "playfield/floor.h"
#include "random/random_source.h"
#include "support/headless_main.h"

namespace {

constexpr long FRAMES_WITH_EVERY_BALL = 38;
constexpr double FRAME_BUDGET_SECONDS = 1.0 / 200.0;

// The genomes of a fresh population of `size` genomes of the shipped configuration.
struct Generation {
    neat::Config config;
    std::vector<neat::Genome> genomes;
    neat::GenomeList list;

    explicit Generation(int size) : config(game::loadGameConfig(ZINDLE_CONFIG).config) {
        config.run.populationSize = size;
        const neat::Population population(config, 42);
        for (const auto& entry : population.genomes()) {
            genomes.push_back(entry.second);
        }
        for (neat::Genome& genome : genomes) {
            list.emplace_back(genome.key, &genome);
        }
    }
};

template <typename Frame>
void timeFrames(benchmark::State& state, const Generation& generation, Frame&& frameWork) {
    RandomSource obstacleRandom(7);
    auto world =
        std::make_unique<game::GenerationWorld>(generation.list, generation.config, obstacleRandom);
    double seconds = 0.0;
    for (auto _ : state) {
        if (world->frameCount() == FRAMES_WITH_EVERY_BALL) {
            world = std::make_unique<game::GenerationWorld>(generation.list, generation.config,
                                                            obstacleRandom);
        }
        const auto start = std::chrono::steady_clock::now();
        frameWork(*world);
        const auto end = std::chrono::steady_clock::now();
        const double frameSeconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(frameSeconds);
        seconds += frameSeconds;
    }
    state.counters["balls"] = static_cast<double>(world->ballsLeft());
    // Share of the 5 ms that one frame may take at 200 frames per second.
    state.counters["budget_%"] =
        seconds / static_cast<double>(state.iterations()) / FRAME_BUDGET_SECONDS * 100.0;
}

void worldLogic(benchmark::State& state) {
    const Generation generation(static_cast<int>(state.range(0)));
    timeFrames(state, generation,
               [](game::GenerationWorld& world) { benchmark::DoNotOptimize(world.step()); });
}

void worldLogicAndDrawing(benchmark::State& state) {
    const Generation generation(static_cast<int>(state.range(0)));
    draw::Surface window(playfield::WINDOW_WIDTH, playfield::WINDOW_HEIGHT);
    const draw::Font font = draw::Font::openFamily("Comic Sans MS", 30);
    playfield::Floor floor(ZINDLE_FLOOR_PNG);
    timeFrames(state, generation, [&](game::GenerationWorld& world) {
        const double fitness = world.step();
        floor.update();
        display::composeFrame(window, font, world.obstacles(), world.balls(), floor, 3, fitness);
        benchmark::ClobberMemory();
    });
}

BENCHMARK(worldLogic)
    ->Arg(150)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(worldLogicAndDrawing)
    ->Arg(150)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarksHeadless(argc, argv);
}
