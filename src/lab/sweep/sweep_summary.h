#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "lab/sweep/run_status.h"
#include "lab/sweep/sweep_manifest.h"

namespace lab {

// Where every run of a sweep stands.
struct SweepState {
    std::vector<SweepRun> runs;
    std::vector<RunCheck> checks;  // one per run, in manifest order

    int count(RunProgress progress) const;
};

// Where one run stands: checkRun of its status and folder, and for a
// finished run its run.txt's config-fingerprint against the manifest's.
// Throws LabError naming the file at fault.
RunCheck checkSweepRun(const std::filesystem::path& sweep, const SweepRun& run);

// Reads the manifest and checks every run. Throws LabError naming the first
// run file edited after its run finished.
SweepState readSweepState(const std::filesystem::path& sweep);

// The summary: one line of counts, then one line per failed run with its
// exit status and log, and per run not played. `keptBefore` counts the
// runs that were finished before this sweep command started.
std::string summaryText(const std::filesystem::path& sweep, const SweepState& state,
                        int keptBefore);

}  // namespace lab
