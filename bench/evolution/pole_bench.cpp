// Evolves double pole balancing controllers from minimal networks on 100
// seeds and summarises how fast and how compactly the engine solves it.
// Usage: pole_bench [config-file [first-seed [runs]]]
// (default: poles-config.txt beside the program, seeds 1 to 100; another
// first seed checks that a configuration was not tuned to these runs).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "neat/config/config.h"
#include "neat/evolution/population.h"
#include "pole_task.h"
#include "seeded_runs.h"

namespace {

constexpr int kRuns = 100;
constexpr int kMaxGenerations = 1000;

// How many species the runs kept, to tell a speciated configuration from one
// that lives in a single species.
struct SpeciesCount {
    long generations = 0;
    long sum = 0;
    std::size_t most = 0;
};

seeded_runs::Run evolve(const neat::Config& config, std::uint64_t seed, SpeciesCount& species) {
    seeded_runs::Run run;
    neat::Population population(config, seed);
    const neat::Genome winner = population.run(
        [&](const neat::GenomeList& genomes, const neat::Config& given) {
            pole_task::evaluate(genomes, given);
            const std::size_t count = population.species().size();
            ++species.generations;
            species.sum += static_cast<long>(count);
            species.most = std::max(species.most, count);
            run.evaluations += static_cast<long>(genomes.size());
            ++run.generations;
        },
        kMaxGenerations);
    run.solved = pole_task::solves(winner, config);
    run.hiddenNodes = winner.hiddenNodeCount();
    run.connections = winner.enabledConnectionCount();
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string path =
            argc > 1 ? argv[1] : seeded_runs::besideProgram(argv[0], "poles-config.txt");
        const neat::Config config = neat::Config::load(path);
        const int firstSeed = argc > 2 ? std::atoi(argv[2]) : 1;
        const int runs = argc > 3 ? std::atoi(argv[3]) : kRuns;
        if (config.genome.numInputs != 6 || config.genome.numOutputs != 1) {
            std::fprintf(stderr, "pole_bench: %s: expected num_inputs = 6 and num_outputs = 1\n",
                         path.c_str());
            return 2;
        }
        std::printf("config %s, population %d, threshold %g, at most %d generations\n",
                    path.c_str(), config.run.populationSize, config.run.fitnessThreshold,
                    kMaxGenerations);

        seeded_runs::Summary summary;
        SpeciesCount species;
        for (int seed = firstSeed; seed < firstSeed + runs; ++seed) {
            const seeded_runs::Run run = evolve(config, static_cast<std::uint64_t>(seed), species);
            summary.add(run);
            if (!run.solved) {
                std::printf("seed %d: not solved in %d generations\n", seed, run.generations);
            }
        }
        std::printf("slowest run: %d generations\n", summary.slowestGenerations());
        std::printf("species per generation: mean %.2f, at most %zu\n",
                    static_cast<double>(species.sum) / std::max(1L, species.generations),
                    species.most);
        std::printf(
            "POLES: %d/%d solved, mean evaluations %.0f, median generations %g, mean hidden "
            "nodes %.2f, mean connections %.2f\n",
            summary.solved(), summary.runs(), summary.meanEvaluations(),
            summary.medianGenerations(), summary.meanHiddenNodes(), summary.meanConnections());
        return summary.solved() == summary.runs() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pole_bench: %s\n", error.what());
        return 2;
    }
}
