#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// What the evolution benchmarks share: where their configuration lies by
// default, and how their runs are summed up.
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
// that the figure holds however the run ends.
struct Run {
    bool solved = false;
    long evaluations = 0;
    int generations = 0;
    int hiddenNodes = 0;
    int connections = 0;
};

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
