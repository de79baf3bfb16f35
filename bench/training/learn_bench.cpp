// Does the shipped configuration learn the game, and how fast? Trains
// headless (no window, no frame cap) on fixed seeds. A generation is played
// until its last ball is gone or SOLVED_FRAMES frames have passed; a run in
// which a ball lasts SOLVED_FRAMES frames counts as solved. Fitness and the
// engine's termination rule are those of the windowed program, so the genome
// the run returns is the one the program would write first to genom.txt.
// Training runs through the trainers' shared core, and a run's courses are
// drawn by its one rule (game::trainingCourseSeed), as zindle-lab train draws
// them.
//
//   learn_bench [config-file] [runs] [--first-seed N] [--report] [--champions]
//               [--ceiling]
//
// One line per run, then a BEST line (the median over runs of the longest
// survival) and the LEARN summary; with --champions a CHAMPION line last. Medians are taken over
// all runs, an unsolved run counting as MAX_GENERATIONS + 1 generations.
//
// --first-seed N trains on seeds N ... N + runs - 1 (default 1).
//
// --report writes the engine's console report with its species table to
// standard error, to see speciation, offspring and stagnation at work.
//
// --champions then plays each run's returned genome alone on CHAMPION_COURSES
// fresh courses (drawn from seeds no training run uses), each capped at
// SOLVED_FRAMES frames, and ends with a CHAMPION line: the share of courses
// survived to the cap and the median survival, both as medians over seeds.
// Before it, an EARLY line: the median share of those courses lost before the
// first pipe could touch the ball, to the floor or the top edge.
//
// --ceiling asks whether a better champion was there to be had: after every
// generation, each genome that played its course to SOLVED_FRAMES frames is
// tried alone on CEILING_COURSES fresh courses (the same ones for the whole
// run), and the one that survived the most of them over the whole run is then
// scored on the champion courses like the returned genome. Picking the best of
// many on a few courses flatters it, so only that second score is reported: a
// CEILING line with the share it survived, as a median over seeds.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "champion_courses.h"
#include "game/course_play.h"
#include "game/game_config.h"
#include "game/generation_world.h"
#include "game/run_rules.h"
#include "game/training_core.h"
#include "lab/score/champion_score.h"
#include "neat/config/config.h"
#include "neat/evolution/population.h"
#include "neat/report/console_reporter.h"
#include "playfield/ball.h"
#include "playfield/constants.h"
#include "playfield/obstacle.h"
#include "random/random_source.h"

using champion_courses::CHAMPION_COURSES;
using champion_courses::median;
using champion_courses::playChampionCourses;
using champion_courses::scoreChampion;
using champion_courses::SOLVED_FRAMES;

namespace {

constexpr int MAX_GENERATIONS = 30;
constexpr int DEFAULT_RUNS = 20;
constexpr int CEILING_COURSES = 40;
constexpr std::uint64_t CEILING_COURSE_BASE = 2'000'000'000ULL;

struct RunResult {
    bool solved = false;
    int generations = 0;  // played
    int solvedIn = 0;     // the first generation (from 1) with a ball left at the cap
    double seconds = 0.0;
    long longestFrames = 0;
    int longestIn = 0;  // the generation (from 1) that played it
    neat::Genome champion;
    // With --ceiling: the genome that survived the most ceiling courses.
    std::optional<neat::Genome> ablest;
    int ablestSurvived = -1;
    int ablestIn = 0;
};

// Courses of the --ceiling search survived to SOLVED_FRAMES by `genome`.
int ceilingCoursesSurvived(const neat::Genome& genome, const neat::Config& config,
                           std::uint64_t seed);

RunResult trainOnce(const neat::Config& config, std::uint64_t seed, bool report, bool ceiling) {
    RunResult result;
    neat::Population population(config, seed);
    if (report) {
        population.addReporter(std::make_shared<neat::ConsoleReporter>(true, std::cerr));
    }
    game::TrainingCore core(population);
    // The run's courses by the trainers' one rule, as zindle-lab train draws them.
    RandomSource obstacleRandom(game::trainingCourseSeed(seed));

    const auto start = std::chrono::steady_clock::now();
    core.play(
        [&](const neat::GenomeList& genomes, const neat::Config& generationConfig) {
            ++result.generations;
            game::GenerationWorld world(genomes, generationConfig, obstacleRandom);
            while (world.ballsLeft() > 0 && world.frameCount() < SOLVED_FRAMES) {
                world.step();
            }
            if (world.frameCount() > result.longestFrames) {
                result.longestFrames = world.frameCount();
                result.longestIn = result.generations;
            }
            if (ceiling) {
                for (const auto& entry : genomes) {
                    const neat::Genome& genome = *entry.second;
                    if (*genome.fitness < generationConfig.run.fitnessThreshold) {
                        continue;
                    }
                    const int survived = ceilingCoursesSurvived(genome, generationConfig, seed);
                    if (survived > result.ablestSurvived) {
                        result.ablestSurvived = survived;
                        result.ablest = genome;
                        result.ablestIn = result.generations;
                    }
                }
            }
            if (!result.solved && world.ballsLeft() > 0) {
                result.solved = true;
                result.solvedIn = result.generations;
            }
        },
        MAX_GENERATIONS);
    result.champion = core.winner();
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

// Frames before the first pipe can touch a ball: a course lost sooner was lost
// to the floor or the top edge, whatever its pipes were like.
long framesBeforeFirstPipe() {
    const playfield::Ball ball;
    const playfield::Obstacle pipe(playfield::GAME_HEIGHT / 10, playfield::GAME_HEIGHT / 6);
    return (pipe.xpos - (ball.xpos + ball.radius)) / pipe.velocity;
}

int ceilingCoursesSurvived(const neat::Genome& genome, const neat::Config& config,
                           std::uint64_t seed) {
    // Held out from training: another seed's courses, by the same rule.
    RandomSource courseRandom(game::trainingCourseSeed(CEILING_COURSE_BASE + seed));
    return lab::summariseScore(game::playGenomeOnDrawnCourses(genome, config, courseRandom,
                                                              CEILING_COURSES, SOLVED_FRAMES),
                               SOLVED_FRAMES)
        .survived;
}

struct Options {
    std::string configFile = ZINDLE_CONFIG;
    int runs = DEFAULT_RUNS;
    int firstSeed = 1;
    bool report = false;
    bool champions = false;
    bool ceiling = false;
};

int wholeNumber(const std::string& text, const char* what) {
    std::size_t used = 0;
    const int value = std::stoi(text, &used);
    if (used != text.size() || value < 1) {
        throw std::invalid_argument(std::string(what) + ": expected a whole number >= 1, got '" +
                                    text + "'");
    }
    return value;
}

Options parseOptions(int argc, char** argv) {
    Options options;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--report") {
            options.report = true;
        } else if (arg == "--champions") {
            options.champions = true;
        } else if (arg == "--ceiling") {
            options.ceiling = true;
        } else if (arg == "--first-seed" && i + 1 < argc) {
            options.firstSeed = wholeNumber(argv[++i], "--first-seed");
        } else if (positional == 0 && arg.rfind("--", 0) != 0) {
            options.configFile = arg;
            ++positional;
        } else if (positional == 1 && arg.rfind("--", 0) != 0) {
            options.runs = wholeNumber(arg, "runs");
            ++positional;
        } else {
            throw std::invalid_argument("unexpected argument '" + arg + "'");
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options options = parseOptions(argc, argv);
        const neat::Config config = game::loadGameConfig(options.configFile).config;

        int solved = 0;
        std::vector<int> generations;
        std::vector<double> seconds;
        std::vector<long> longest;
        std::vector<double> championShares;
        std::vector<double> championMedians;
        std::vector<double> ceilingShares;
        std::vector<double> earlyShares;
        for (int seed = options.firstSeed; seed < options.firstSeed + options.runs; ++seed) {
            const RunResult result = trainOnce(config, static_cast<std::uint64_t>(seed),
                                               options.report, options.ceiling);
            solved += result.solved ? 1 : 0;
            generations.push_back(result.solved ? result.solvedIn : MAX_GENERATIONS + 1);
            seconds.push_back(result.seconds);
            longest.push_back(result.longestFrames);
            std::printf(
                "seed %2d: %s after %2d generations, longest %5ld frames in generation %2d, "
                "%.2f s",
                seed, result.solved ? "solved" : "NOT solved",
                result.solved ? result.solvedIn : result.generations, result.longestFrames,
                result.longestIn, result.seconds);
            if (options.champions) {
                const std::vector<long> frames =
                    playChampionCourses(result.champion, config, static_cast<std::uint64_t>(seed));
                const lab::ChampionScore skill = lab::summariseScore(frames, SOLVED_FRAMES);
                const long early = std::count_if(frames.begin(), frames.end(), [](long played) {
                    return played < framesBeforeFirstPipe();
                });
                championShares.push_back(skill.survivedShare);
                championMedians.push_back(skill.medianFrames);
                earlyShares.push_back(static_cast<double>(early) / CHAMPION_COURSES);
                std::printf(
                    "; champion %d (%d hidden, %d connections) survives %.1f %%, median "
                    "%.0f, 10th percentile %.0f frames, %ld courses lost before the first pipe",
                    result.champion.key, result.champion.hiddenNodeCount(),
                    result.champion.enabledConnectionCount(), 100.0 * skill.survivedShare,
                    skill.medianFrames, skill.percentile10, early);
            }
            if (options.ceiling) {
                // A run in which no ball lasted SOLVED_FRAMES frames had
                // nothing better to offer than nothing.
                double share = 0.0;
                if (result.ablest) {
                    share = scoreChampion(*result.ablest, config, static_cast<std::uint64_t>(seed))
                                .survivedShare;
                    std::printf(
                        "; ablest %d of generation %d (%d/%d ceiling courses) survives %.1f %%",
                        result.ablest->key, result.ablestIn, result.ablestSurvived, CEILING_COURSES,
                        100.0 * share);
                }
                ceilingShares.push_back(share);
            }
            std::printf("\n");
            std::fflush(stdout);
        }
        std::printf("BEST: median longest survival %.0f frames\n", median(longest));
        std::printf("LEARN: %d/%d solved, median generations %g, median wall seconds %.2f\n",
                    solved, options.runs, median(generations), median(seconds));
        if (options.ceiling) {
            std::printf(
                "CEILING: %.1f %% of fresh courses survived by the ablest genome of any "
                "generation (median over seeds)\n",
                100.0 * median(ceilingShares));
        }
        if (options.champions) {
            std::printf(
                "EARLY: %.1f %% of fresh courses lost before the first pipe (median over "
                "seeds)\n",
                100.0 * median(earlyShares));
            std::printf(
                "CHAMPION: %.1f %% of fresh courses survived (median over seeds), median "
                "survival %.0f frames\n",
                100.0 * median(championShares), median(championMedians));
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "learn_bench: %s\n", error.what());
        return 1;
    }
}
