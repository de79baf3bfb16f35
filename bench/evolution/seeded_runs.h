#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "neat/config/config.h"
#include "neat/evolution/population.h"
#include "neat/genome/genome.h"

// What the evolution benchmarks share: where their configuration lies by
// default, how one seeded run is played and counted, and how the runs are
// summed up.
namespace seeded_runs {

// A file beside the running program, where the build copies its
// configuration.
inline std::string besideProgram(const char* argv0, const std::string& name) {
    std::error_code error;
    std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error);
    if (error) {
        program = std::filesystem::absolute(argv0);
    }
    return (program.parent_path() / name).string();
}

inline double median(std::vector<int> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// One seeded run. Evaluated genomes are counted as they are evaluated, so
// that the figure holds however the run ends; species are counted each
// generation, to tell a speciated configuration from one that lives in a
// single species.
struct Run {
    bool solved = false;
    long evaluations = 0;
    int generations = 0;
    int hiddenNodes = 0;
    int connections = 0;
    long speciesSum = 0;
    std::size_t mostSpecies = 0;
};

// Evolves with `evaluate` for at most `maxGenerations` from `seed`, and
// judges the winner with `solves`, the task's own success rule.
inline Run evolve(const neat::Config& config, std::uint64_t seed, int maxGenerations,
                  void (*evaluate)(const neat::GenomeList&, const neat::Config&),
                  bool (*solves)(const neat::Genome&, const neat::Config&)) {
    Run run;
    neat::Population population(config, seed);
    population.run(
        [&](const neat::GenomeList& genomes, const neat::Config& given) {
            evaluate(genomes, given);
            const std::size_t species = population.species().size();
            run.speciesSum += static_cast<long>(species);
            run.mostSpecies = std::max(run.mostSpecies, species);
            run.evaluations += static_cast<long>(genomes.size());
            ++run.generations;
        },
        maxGenerations);
    const neat::Genome& winner = population.winner();
    run.solved = solves(winner, config);
    run.hiddenNodes = winner.hiddenNodeCount();
    run.connections = winner.enabledConnectionCount();
    return run;
}

// The runs of one benchmark: means over all runs for evaluations, over the
// solved ones for the winner's size.
class Summary {
  public:
    void add(const Run& run) { runs_.push_back(run); }
    int runs() const { return static_cast<int>(runs_.size()); }
    int solved() const {
        return static_cast<int>(
            std::count_if(runs_.begin(), runs_.end(), [](const Run& run) { return run.solved; }));
    }
    double meanEvaluations() const {
        double sum = 0.0;
        for (const Run& run : runs_) {
            sum += static_cast<double>(run.evaluations);
        }
        return runs_.empty() ? 0.0 : sum / static_cast<double>(runs_.size());
    }
    double medianGenerations() const {
        std::vector<int> generations;
        for (const Run& run : runs_) {
            generations.push_back(run.generations);
        }
        return median(generations);
    }
    int slowestGenerations() const {
        int slowest = 0;
        for (const Run& run : runs_) {
            slowest = std::max(slowest, run.generations);
        }
        return slowest;
    }
    double meanSpecies() const {
        long sum = 0;
        long generations = 0;
        for (const Run& run : runs_) {
            sum += run.speciesSum;
            generations += run.generations;
        }
        return generations > 0 ? static_cast<double>(sum) / static_cast<double>(generations) : 0.0;
    }
    std::size_t mostSpecies() const {
        std::size_t most = 0;
        for (const Run& run : runs_) {
            most = std::max(most, run.mostSpecies);
        }
        return most;
    }
    double meanHiddenNodes() const { return solvedMean(&Run::hiddenNodes); }
    double meanConnections() const { return solvedMean(&Run::connections); }

  private:
    double solvedMean(int Run::*field) const {
        long sum = 0;
        for (const Run& run : runs_) {
            if (run.solved) {
                sum += run.*field;
            }
        }
        const int count = solved();
        return count > 0 ? static_cast<double>(sum) / count : 0.0;
    }

    std::vector<Run> runs_;
};

}  // namespace seeded_runs
