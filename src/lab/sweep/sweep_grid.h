#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "lab/sweep/sweep_manifest.h"

namespace lab {

// What `zindle-lab sweep` was given to make its grid of runs, as typed.
struct SweepRequest {
    std::vector<std::string> configs;       // configuration files
    std::string seeds;                      // "FIRST-LAST", a list "1,5,9", or both "1-3,7"
    std::vector<std::string> sets;          // "OPTION=V1,V2"
    std::vector<std::string> trainOptions;  // after "--", to every run unchanged
};

// One train option given several values.
struct OptionValues {
    std::string option;  // with its dashes: "--courses"
    std::vector<std::string> values;
};

// The seeds of --seeds, in the order given. Throws UsageError naming --seeds
// for a backwards range, a repeated seed or anything not a seed.
std::vector<std::uint64_t> parseSeeds(const std::string& text);

// One --set: "OPTION=V1,V2" or "--OPTION=V1,V2". Throws UsageError naming
// --set when there is no value or an option is missing.
OptionValues parseSet(const std::string& text);

// Checks that `zindle-lab train` takes `arguments` (its option names and the
// count of their values, as its own parser reads them) and that none of them
// is one the sweep sets itself (--config, --seed, --out, --resume). Throws
// UsageError naming `subject` otherwise.
void checkTrainArguments(const std::vector<std::string>& arguments, const std::string& subject);

// A configuration as the sweep keeps it: copied into its folder, so that
// every run (on whichever machine) reads the same text, and an edit of the
// original after the sweep was made cannot change a run played later.
struct SweepConfig {
    std::string source;  // as given
    std::string copy;    // relative to the sweep folder
    std::string text;
    std::string fingerprint;
};

struct SweepPlan {
    std::vector<SweepConfig> configs;
    std::vector<SweepRun> runs;
};

// Every run of the grid: each configuration, each combination of the --set
// values (the first --set varying slowest), each seed. Reads and checks the
// configurations. Throws UsageError for a grid without runs or options train
// does not take, LabError / neat::ConfigError for a configuration at fault.
SweepPlan planSweep(const SweepRequest& request);

// Makes the sweep folder, or checks that an existing one was made for the
// same grid (its manifest the same to the byte), and puts the configuration
// copies and the manifest in place through the file policy. Throws LabError
// naming the manifest when the folder holds another grid.
void layOutSweep(const std::filesystem::path& sweep, const SweepPlan& plan);

}  // namespace lab
