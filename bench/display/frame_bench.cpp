// Cost of composing one frame: black fill, four obstacles, N balls, the
// floor and the two status lines, as the game draws it at up to 200 frames
// per second (a 5 ms budget that the balls' networks share).
//
// Paints on the window's own surface under SDL's dummy video driver (set
// here unless SDL_VIDEODRIVER is given), so the pixel format is the one the
// program paints on. Presenting is not measured: the dummy driver shows
// nothing.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "display/frame.h"
#include "draw/font.h"
#include "draw/window.h"
#include "playfield/ball.h"
#include "playfield/constants.h"
#include "playfield/floor.h"
#include "playfield/obstacle.h"
#include "random/random_source.h"
#include "support/headless_main.h"

namespace {

void composeOneFrame(benchmark::State& state) {
    const int ballCount = static_cast<int>(state.range(0));
    draw::Window window("Zindle", playfield::WINDOW_WIDTH, playfield::WINDOW_HEIGHT);
    const draw::Font font = draw::Font::openFamily("Comic Sans MS", 30);
    const playfield::Floor floor(ZINDLE_FLOOR_PNG);

    // The most obstacles a course ever holds, spread as the course spreads them.
    RandomSource random(7);
    std::vector<playfield::Obstacle> obstacles;
    for (const int xpos : {100, 400, 700, 998}) {
        obstacles.emplace_back(random);
        obstacles.back().xpos = xpos;
    }
    // Balls spread over the whole height the way a population scatters.
    std::vector<playfield::Ball> balls(ballCount);
    for (int i = 0; i < ballCount; ++i) {
        balls[i].ypos = 470.0 * (i + 0.5) / ballCount;
    }

    for (auto _ : state) {
        display::composeFrame(window.surface(), font, obstacles, balls, floor, 12, 12.34);
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(composeOneFrame)->Arg(0)->Arg(150)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarksHeadless(argc, argv);
}
