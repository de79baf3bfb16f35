#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lab {

// The files of a sweep folder, beside its run folders. Everything the sweep
// itself measures (processor time, exit status, logs) lives here and never in
// a run folder, so that a run folder holds exactly what `zindle-lab train`
// alone leaves.
constexpr const char* SWEEP_MANIFEST_FILE = "manifest.csv";
constexpr const char* SWEEP_SUMMARY_FILE = "summary.txt";
constexpr const char* SWEEP_CONFIG_FOLDER = "configs";
constexpr const char* SWEEP_RUN_FOLDER = "runs";
constexpr const char* SWEEP_STATUS_FOLDER = "status";
constexpr const char* SWEEP_LOG_FOLDER = "logs";

// One run of a sweep: one row of its manifest.
struct SweepRun {
    int index = 0;            // from 0, in manifest order: the Slurm array task number
    std::string variant;      // configuration and varied values, as a folder name
    std::string config;       // the sweep's copy of the configuration, relative to the sweep
    std::string fingerprint;  // of the configuration, as run.txt writes it
    std::string varied;       // the --set options of the variant, e.g. "--courses 5"
    std::vector<std::string> options;  // every train option but --config, --seed and --out
    std::uint64_t seed = 0;
    std::string folder;  // relative to the sweep: runs/<variant>/seed-<S>

    // "<variant>-seed-<S>": names the run's status file and log.
    std::string id() const;
};

// The manifest: a CSV table with the header
// run,variant,config,fingerprint,varied,options,seed,folder and one row per
// run. Option lists are separated by single spaces; no field holds a comma.
std::string manifestText(const std::vector<SweepRun>& runs);

// Reads `sweep`/manifest.csv back. Throws LabError or text::LineError naming
// the file (and line) when it is missing or not one this program wrote.
std::vector<SweepRun> readManifest(const std::filesystem::path& sweep);

// The arguments of `zindle-lab train` for the run, the program's name left
// out; paths made whole from `sweep`. `threads` is added as --threads unless
// the run's own options set it (it changes no result file).
std::vector<std::string> trainArguments(const SweepRun& run, const std::filesystem::path& sweep,
                                        int threads);

// The sweep-owned files of a run.
std::filesystem::path statusPath(const std::filesystem::path& sweep, const SweepRun& run);
std::filesystem::path logPath(const std::filesystem::path& sweep, const SweepRun& run);
// What the local executor's task (sweep-run) itself said, beside train's log.
std::filesystem::path taskLogPath(const std::filesystem::path& sweep, const SweepRun& run);

}  // namespace lab
