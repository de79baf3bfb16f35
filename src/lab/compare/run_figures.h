#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "neat/config/config.h"

namespace lab {

// The figures of one finished run that compare sets side by side.
struct RunFigures {
    std::string folder;
    std::map<std::string, std::string> runFile;  // run.txt by key: the words after it
    double survivalShare = 0.0;                  // 0 to 1
    bool shareFromTest = false;                  // the run's own test courses, not a score
    int generations = 0;
    int hiddenNodes = 0;
    int connections = 0;                     // enabled
    std::optional<double> processorSeconds;  // measured by a sweep
    std::optional<double> wallSeconds;
};

// How a champion is scored when its run measured no test share: as
// `zindle-lab score genom.txt --courses COURSES --seed SEED` does, to the
// validation courses' frame cap.
struct ScoreRule {
    int courses = 200;
    std::uint64_t seed = 7;
    bool always = false;  // score even where the run has a test share
};

// Reads the run in `folder` (run.txt, the champion: genom.txt's first
// genome, built with `config`) and takes its survival share from run.txt's
// test-courses and test-survived, or else scores the champion by `rule`.
// Throws LabError naming the file at fault.
RunFigures readRunFigures(const std::filesystem::path& folder, const neat::Config& config,
                          const ScoreRule& rule);

}  // namespace lab
