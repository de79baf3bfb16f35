// How fast zindle-lab trains headless, and how well it uses a second core.
//
//   bench/lab/lab_throughput_bench
//
// BM_EvaluateGeneration: one generation of the shipped configuration (3,000
// genomes, evolved for a few generations so that survivals spread from 39 to
// thousands of frames) scored on one course, on 1 and 2 threads, by the
// fastest path (/0: in lanes where the processor allows) and by playing
// every genome alone (/1, the window's way), side by side; the rate is
// genome-frames per second. BM_EvaluateGrowingGeneration: the same for a
// generation whose structure has grown, a third of its genomes in shapes of
// their own. BM_WholeRun: a whole 30-generation run of the shipped
// configuration on 1 and 2 threads, results written to a scratch folder.

#include <benchmark/benchmark.h>
#include <tbb/global_control.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

#include "game/course.h"
#include "game/course_play.h"
#include "game/game_config.h"
#include "game/run_rules.h"
#include "lab/train/lab_training.h"
#include "neat/evolution/population.h"
#include "neat/genome/innovation_tracker.h"

namespace {

constexpr long MAX_FRAMES = game::COURSE_FRAME_CAP;
constexpr int EVOLVED_GENERATIONS = 8;

struct Generation {
    neat::Config config;
    std::vector<neat::Genome> genomes;
};

const Generation& evolvedGeneration() {
    static const Generation generation = [] {
        Generation made;
        made.config = game::loadGameConfig(ZINDLE_CONFIG).config;
        neat::Population population(made.config, 1);
        RandomSource courseRandom(game::scoreCourseSeed(2));
        population.run(
            [&](const neat::GenomeList& genomes, const neat::Config& config) {
                const std::vector<game::Course> courses{game::drawCourse(courseRandom, MAX_FRAMES)};
                game::playGeneration(genomes, config, courses, MAX_FRAMES);
            },
            EVOLVED_GENERATIONS);
        for (const auto& entry : population.genomes()) {
            made.genomes.push_back(entry.second);
        }
        return made;
    }();
    return generation;
}

// The evolved generation with its structure grown: every third genome
// mutated with node and connection additions, so that shapes spread out
// while most genomes still share the first one.
const Generation& grownGeneration() {
    static const Generation generation = [] {
        Generation made = evolvedGeneration();
        made.config.genome.nodeAddProbability = 0.3;
        made.config.genome.connectionAddProbability = 0.3;
        neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(made.config.genome);
        RandomSource random(4);
        for (std::size_t i = 2; i < made.genomes.size(); i += 3) {
            made.genomes[i].mutate(made.config.genome, tracker, random);
        }
        return made;
    }();
    return generation;
}

void evaluate(benchmark::State& state, const Generation& generation) {
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism,
                                static_cast<std::size_t>(state.range(0)));
    const auto path = static_cast<game::PlayPath>(state.range(1));
    RandomSource courseRandom(game::scoreCourseSeed(3));
    const std::vector<game::Course> courses{game::drawCourse(courseRandom, MAX_FRAMES)};
    long long frames = 0;
    std::vector<neat::Genome> genomes = generation.genomes;
    neat::GenomeList list;
    for (neat::Genome& genome : genomes) {
        list.emplace_back(genome.key, &genome);
    }
    // Evaluation sets every fitness anew, so the same genomes serve every
    // iteration and only the scoring is timed.
    for (auto _ : state) {
        frames += game::playGeneration(list, generation.config, courses, MAX_FRAMES, path);
    }
    state.counters["genome_frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_EvaluateGeneration(benchmark::State& state) {
    evaluate(state, evolvedGeneration());
}
void BM_EvaluateGrowingGeneration(benchmark::State& state) {
    evaluate(state, grownGeneration());
}
// Arguments: threads, then the path (0 fastest, 1 alone). The CPU column is
// the whole process's (all threads): equal on 1 and 2 threads means no work
// is added by going parallel, whatever else the machine is running while
// the real time is measured.
BENCHMARK(BM_EvaluateGeneration)
    ->ArgsProduct({{1, 2},
                   {static_cast<int>(game::PlayPath::Fastest),
                    static_cast<int>(game::PlayPath::Alone)}})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluateGrowingGeneration)
    ->ArgsProduct({{1, 2},
                   {static_cast<int>(game::PlayPath::Fastest),
                    static_cast<int>(game::PlayPath::Alone)}})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

void BM_WholeRun(benchmark::State& state) {
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / "zindle-lab-bench-run";
    std::filesystem::create_directories(out);
    long long frames = 0;
    for (auto _ : state) {
        lab::TrainSettings settings;
        settings.configPath = ZINDLE_CONFIG;
        settings.generations = 30;
        settings.seed = 1;
        settings.threads = static_cast<int>(state.range(0));
        settings.outDir = out.string();
        // The test as it was when this measurement began, so that figures
        // stay comparable.
        settings.testCourses = 1000;
        std::ostringstream progress;
        frames += lab::runTraining(settings, progress, false).genomeFrames;
    }
    std::filesystem::remove_all(out);
    state.counters["genome_frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeRun)
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
