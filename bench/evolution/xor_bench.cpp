// Evolves XOR from minimal networks on 100 seeds and summarises how fast and
// how compactly the engine solves it. Usage: xor_bench [config-file [first-seed]]
// (default: xor-config.txt beside the program, seeds 1 to 100; another first
// seed checks that a configuration was not tuned to these 100 runs).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "neat/config/config.h"
#include "neat/evolution/population.h"
#include "xor_task.h"

namespace {

constexpr int kSeeds = 100;
constexpr int kMaxGenerations = 500;

std::string configBesideProgram(const char* argv0) {
    std::error_code error;
    std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error);
    if (error) {
        program = std::filesystem::absolute(argv0);
    }
    return (program.parent_path() / "xor-config.txt").string();
}

// Counts evaluated genomes, so that the figure holds however the run ends.
struct Run {
    bool solved = false;
    long evaluations = 0;
    int generations = 0;
    int hiddenNodes = 0;
    int connections = 0;
};

Run evolve(const neat::Config& config, std::uint64_t seed) {
    Run run;
    neat::Population population(config, seed);
    const neat::Genome winner = population.run(
        [&](const neat::GenomeList& genomes, const neat::Config& given) {
            xor_task::evaluate(genomes, given);
            run.evaluations += static_cast<long>(genomes.size());
            ++run.generations;
        },
        kMaxGenerations);
    run.solved = xor_task::solves(winner, config);
    run.hiddenNodes = winner.hiddenNodeCount();
    run.connections = winner.enabledConnectionCount();
    return run;
}

double median(std::vector<int> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string path = argc > 1 ? argv[1] : configBesideProgram(argv[0]);
        const neat::Config config = neat::Config::load(path);
        const int firstSeed = argc > 2 ? std::atoi(argv[2]) : 1;
        std::printf("config %s, population %d, threshold %g, at most %d generations\n",
                    path.c_str(), config.run.populationSize, config.run.fitnessThreshold,
                    kMaxGenerations);

        int solved = 0;
        long evaluations = 0;
        long hidden = 0;
        long connections = 0;
        int worstGenerations = 0;
        std::vector<int> generations;
        for (int seed = firstSeed; seed < firstSeed + kSeeds; ++seed) {
            const Run run = evolve(config, static_cast<std::uint64_t>(seed));
            evaluations += run.evaluations;
            generations.push_back(run.generations);
            worstGenerations = std::max(worstGenerations, run.generations);
            if (run.solved) {
                ++solved;
                hidden += run.hiddenNodes;
                connections += run.connections;
            } else {
                std::printf("seed %d: not solved in %d generations\n", seed, run.generations);
            }
        }
        const double perSolved = solved > 0 ? 1.0 / solved : 0.0;
        std::printf("slowest run: %d generations\n", worstGenerations);
        std::printf(
            "XOR: %d/%d solved, mean evaluations %.0f, median generations %g, mean hidden nodes "
            "%.2f, mean connections %.2f\n",
            solved, kSeeds, static_cast<double>(evaluations) / kSeeds, median(generations),
            hidden * perSolved, connections * perSolved);
        return solved == kSeeds ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "xor_bench: %s\n", error.what());
        return 2;
    }
}
