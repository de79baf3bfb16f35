// Does the shipped configuration learn the game, and how fast? Trains
// headless (no window, no frame cap) on fixed seeds. A generation in which a
// ball survives SOLVED_FRAMES frames is stopped there and its run counts as
// solved; a run that gets no such ball within MAX_GENERATIONS is not solved.
//
//   learn_bench [config-file] [runs] [--report]
//   learn_bench --play genome-file [courses] [config-file]
//
// One line per run, then the summary as the last line. Medians are taken over
// all runs, an unsolved run counting as MAX_GENERATIONS + 1 generations.
//
// --report writes the engine's console report with its species table to
// standard error, to see speciation, offspring and stagnation at work.
//
// --play checks the game side of training without evolution: every genome of
// the file (texts back to back) plays alone on courses 1 ... courses, the
// obstacles drawn from RandomSource(course), and the frames it survived are
// printed (at most SOLVED_FRAMES). A hand-made controller whose frame counts
// match an independent model of the game shows that the sensor values reach
// the network as intended.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "neat/config/config.h"
#include "neat/evolution/population.h"
#include "neat/genome/genome_text.h"
#include "neat/report/console_reporter.h"
#include "random/random_source.h"
#include "training/config_fit.h"
#include "training/generation_world.h"

namespace {

constexpr long SOLVED_FRAMES = 20000;
constexpr int MAX_GENERATIONS = 30;
constexpr int DEFAULT_RUNS = 20;

struct Solved {};

struct RunResult {
    bool solved = false;
    int generations = 0;  // played, the solving one included
    double seconds = 0.0;
    long longestFrames = 0;
    int longestIn = 0;  // the generation (from 1) that played it
};

RunResult trainOnce(const neat::Config& config, std::uint64_t seed, bool report) {
    RunResult result;
    neat::Population population(config, seed);
    if (report) {
        population.addReporter(std::make_shared<neat::ConsoleReporter>(true, std::cerr));
    }
    // Its own stream of courses, apart from the engine's draws.
    RandomSource obstacleRandom(seed * 7919 + 104729);

    const auto start = std::chrono::steady_clock::now();
    try {
        population.run(
            [&](const neat::GenomeList& genomes, const neat::Config& generationConfig) {
                ++result.generations;
                GenerationWorld world(genomes, generationConfig, obstacleRandom);
                while (world.ballsLeft() > 0 && world.frameCount() < SOLVED_FRAMES) {
                    world.step();
                }
                if (world.frameCount() > result.longestFrames) {
                    result.longestFrames = world.frameCount();
                    result.longestIn = result.generations;
                }
                if (world.ballsLeft() > 0) {
                    throw Solved{};
                }
            },
            MAX_GENERATIONS);
    } catch (const Solved&) {
        result.solved = true;
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

long playAlone(neat::Genome genome, const neat::Config& config, std::uint64_t course) {
    RandomSource obstacleRandom(course);
    neat::GenomeList list{{genome.key, &genome}};
    GenerationWorld world(list, config, obstacleRandom);
    while (world.ballsLeft() > 0 && world.frameCount() < SOLVED_FRAMES) {
        world.step();
    }
    return world.frameCount();
}

int playGenomes(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "learn_bench: --play needs a genome file\n");
        return 1;
    }
    const std::string genomeFile = argv[2];
    const int courses = argc > 3 ? std::stoi(argv[3]) : DEFAULT_RUNS;
    const std::string configFile = argc > 4 ? argv[4] : ZINDLE_CONFIG;
    const neat::Config config = neat::Config::load(configFile);
    checkConfigFitsGame(config, configFile);
    std::ifstream in(genomeFile);
    if (!in) {
        std::fprintf(stderr, "learn_bench: %s: cannot read the genome file\n", genomeFile.c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    for (const neat::Genome& genome : neat::parseGenomes(text.str())) {
        std::vector<long> frames;
        int survived = 0;
        for (int course = 1; course <= courses; ++course) {
            frames.push_back(playAlone(genome, config, static_cast<std::uint64_t>(course)));
            survived += frames.back() >= SOLVED_FRAMES ? 1 : 0;
            std::printf("genome %d course %2d: %5ld frames\n", genome.key, course, frames.back());
        }
        std::printf("PLAY genome %d: %d/%d courses survived %ld frames\n", genome.key, survived,
                    courses, SOLVED_FRAMES);
    }
    return 0;
}

template <typename T>
double median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? static_cast<double>(values[n / 2])
                      : (static_cast<double>(values[n / 2 - 1]) + values[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--play") {
        try {
            return playGenomes(argc, argv);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "learn_bench: %s\n", error.what());
            return 1;
        }
    }
    const std::string configFile = argc > 1 ? argv[1] : ZINDLE_CONFIG;
    const int runs = argc > 2 ? std::stoi(argv[2]) : DEFAULT_RUNS;
    const bool report = argc > 3 && std::string(argv[3]) == "--report";
    try {
        const neat::Config config = neat::Config::load(configFile);
        checkConfigFitsGame(config, configFile);

        int solved = 0;
        std::vector<int> generations;
        std::vector<double> seconds;
        for (int seed = 1; seed <= runs; ++seed) {
            const RunResult result = trainOnce(config, static_cast<std::uint64_t>(seed), report);
            solved += result.solved ? 1 : 0;
            generations.push_back(result.solved ? result.generations : MAX_GENERATIONS + 1);
            seconds.push_back(result.seconds);
            std::printf(
                "seed %2d: %s after %2d generations, longest %5ld frames in generation %2d, "
                "%.2f s\n",
                seed, result.solved ? "solved" : "NOT solved", result.generations,
                result.longestFrames, result.longestIn, result.seconds);
            std::fflush(stdout);
        }
        std::printf("LEARN: %d/%d solved, median generations %g, median wall seconds %.2f\n",
                    solved, runs, median(generations), median(seconds));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "learn_bench: %s\n", error.what());
        return 1;
    }
}
