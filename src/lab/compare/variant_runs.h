#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "lab/compare/run_figures.h"

namespace lab {

// The runs of one variant: one recipe on several seeds.
struct Variant {
    std::string name;              // the sweep's variant folder, or the recipe read from run.txt
    std::string label;             // configuration and varied options, for people
    std::vector<RunFigures> runs;  // finished
    std::vector<std::string> unfinished;  // run folders not (yet) finished
};

struct Comparison {
    std::string source;  // what was compared, for the heading
    ScoreRule rule;
    std::vector<Variant> variants;  // in manifest order, or in order of the runs given
};

// Every run of a sweep, grouped by the manifest's variants. Runs not
// finished are named but not counted; a run edited after it finished is
// refused (LabError naming the file).
Comparison compareSweep(const std::filesystem::path& sweep, const ScoreRule& rule);

// Run folders given one by one, grouped by their recipe: run.txt's settings
// but the seed and what the run found. Each champion is built with the one
// of `configPaths` (default: lab-params.txt beside the program) whose
// fingerprint is its run's.
Comparison compareRuns(const std::vector<std::string>& folders,
                       const std::vector<std::string>& configPaths, const ScoreRule& rule);

}  // namespace lab
