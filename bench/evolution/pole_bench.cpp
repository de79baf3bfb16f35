// Evolves double pole balancing controllers from minimal networks on 100
// seeds and summarises how fast and how compactly the engine solves it.
// Usage: pole_bench [--no-velocities] [config-file [first-seed [runs]]]
// (default: the task with velocities and poles-config.txt beside the
// program, or without them and poles-nv-config.txt; seeds 1 to 100; another
// first seed checks that a configuration was not tuned to these runs).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include <tbb/parallel_for.h>

#include "neat/config/config.h"
#include "neat/evolution/population.h"
#include "pole_task.h"
#include "seeded_runs.h"

namespace {

constexpr int kRuns = 100;
constexpr int kMaxGenerations = 1000;

// One variant of the task, as the benchmark runs it.
struct Task {
    const char* name;
    const char* defaultConfig;
    int inputs;
    bool feedForward;
    void (*evaluate)(const neat::GenomeList&, const neat::Config&);
    bool (*solves)(const neat::Genome&, const neat::Config&);
};

const Task kWithVelocities{"POLES",
                           "poles-config.txt",
                           6,
                           true,
                           pole_task::with_velocities::evaluate,
                           pole_task::with_velocities::solves};
const Task kWithoutVelocities{"POLES-NV",
                              "poles-nv-config.txt",
                              3,
                              false,
                              pole_task::without_velocities::evaluate,
                              pole_task::without_velocities::solves};

}  // namespace

int main(int argc, char** argv) {
    try {
        int next = 1;
        const bool withoutVelocities = argc > next && std::string(argv[next]) == "--no-velocities";
        next += withoutVelocities ? 1 : 0;
        const Task& task = withoutVelocities ? kWithoutVelocities : kWithVelocities;
        const std::string path =
            argc > next ? argv[next] : seeded_runs::besideProgram(argv[0], task.defaultConfig);
        const neat::Config config = neat::Config::load(path);
        const int firstSeed = argc > next + 1 ? std::atoi(argv[next + 1]) : 1;
        const int runs = argc > next + 2 ? std::atoi(argv[next + 2]) : kRuns;
        if (firstSeed < 0 || runs < 1) {
            std::fprintf(stderr,
                         "pole_bench: expected a first seed of 0 or more and 1 run or more\n");
            return 2;
        }
        if (config.genome.numInputs != task.inputs || config.genome.numOutputs != 1 ||
            (task.feedForward && !config.genome.feedForward)) {
            std::fprintf(stderr, "pole_bench: %s: expected num_inputs = %d and num_outputs = 1%s\n",
                         path.c_str(), task.inputs,
                         task.feedForward ? " and feed_forward = true" : "");
            return 2;
        }
        std::printf("config %s, population %d, threshold %g, at most %d generations\n",
                    path.c_str(), config.run.populationSize, config.run.fitnessThreshold,
                    kMaxGenerations);

        // Runs are independent, so they share the cores; each keeps its own
        // counts and they are summed in seed order, so the figures do not
        // depend on how many cores there are.
        std::vector<seeded_runs::Run> results(static_cast<std::size_t>(runs));
        tbb::parallel_for(std::size_t{0}, results.size(), [&](std::size_t index) {
            results[index] =
                seeded_runs::evolve(config, static_cast<std::uint64_t>(firstSeed) + index,
                                    kMaxGenerations, task.evaluate, task.solves);
        });
        seeded_runs::Summary summary;
        for (std::size_t index = 0; index < results.size(); ++index) {
            summary.add(results[index]);
            if (!results[index].solved) {
                std::printf("seed %llu: not solved in %d generations\n",
                            static_cast<unsigned long long>(firstSeed) + index,
                            results[index].generations);
            }
        }
        std::printf("slowest run: %d generations\n", summary.slowestGenerations());
        std::printf("species per generation: mean %.2f, at most %zu\n", summary.meanSpecies(),
                    summary.mostSpecies());
        std::printf(
            "%s: %d/%d solved, mean evaluations %.0f, median generations %g, mean hidden "
            "nodes %.2f, mean connections %.2f\n",
            task.name, summary.solved(), summary.runs(), summary.meanEvaluations(),
            summary.medianGenerations(), summary.meanHiddenNodes(), summary.meanConnections());
        return summary.solved() == summary.runs() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pole_bench: %s\n", error.what());
        return 2;
    }
}
