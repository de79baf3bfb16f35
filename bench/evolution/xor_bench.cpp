// Evolves XOR from minimal networks on 100 seeds and summarises how fast and
// how compactly the engine solves it. Usage: xor_bench [config-file [first-seed]]
// (default: xor-config.txt beside the program, seeds 1 to 100; another first
// seed checks that a configuration was not tuned to these 100 runs).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "neat/config/config.h"
#include "neat/evolution/population.h"
#include "seeded_runs.h"
#include "xor_task.h"

namespace {

constexpr int kSeeds = 100;
constexpr int kMaxGenerations = 500;

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string path =
            argc > 1 ? argv[1] : seeded_runs::besideProgram(argv[0], "xor-config.txt");
        const neat::Config config = neat::Config::load(path);
        const int firstSeed = argc > 2 ? std::atoi(argv[2]) : 1;
        std::printf("config %s, population %d, threshold %g, at most %d generations\n",
                    path.c_str(), config.run.populationSize, config.run.fitnessThreshold,
                    kMaxGenerations);

        seeded_runs::Summary summary;
        for (int seed = firstSeed; seed < firstSeed + kSeeds; ++seed) {
            const seeded_runs::Run run =
                seeded_runs::evolve(config, static_cast<std::uint64_t>(seed), kMaxGenerations,
                                    xor_task::evaluate, xor_task::solves);
            summary.add(run);
            if (!run.solved) {
                std::printf("seed %d: not solved in %d generations\n", seed, run.generations);
            }
        }
        std::printf("slowest run: %d generations\n", summary.slowestGenerations());
        std::printf(
            "XOR: %d/%d solved, mean evaluations %.0f, median generations %g, mean hidden nodes "
            "%.2f, mean connections %.2f\n",
            summary.solved(), summary.runs(), summary.meanEvaluations(),
            summary.medianGenerations(), summary.meanHiddenNodes(), summary.meanConnections());
        return summary.solved() == summary.runs() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "xor_bench: %s\n", error.what());
        return 2;
    }
}
