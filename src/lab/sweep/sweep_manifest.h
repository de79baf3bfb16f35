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

// Reads `sweep`/manifest.csv back, and puts the hash of the text read into
// `hash` when one is given. Throws LabError or text::LineError naming the
// file (and line) when it is missing or not one this program wrote: every
// row's paths must be the ones the sweep makes from its variant and seed
// (plain names, inside the sweep folder), its fingerprint 16 hex digits and
// every run once.
std::vector<SweepRun> readManifest(const std::filesystem::path& sweep, std::string* hash = nullptr);

// The 16 hex digits of the FNV-1a hash of a manifest's text: what a task is
// handed, so that a manifest edited after the tasks were handed out is
// refused rather than played.
std::string manifestHash(const std::string& text);

// Where the sweep keeps a configuration named `name` and the run of
// `variant` and `seed`, relative to the sweep folder.
std::string configCopyPath(const std::string& name);
std::string runFolderPath(const std::string& variant, std::uint64_t seed);

// The arguments of `zindle-lab train` for the run, the program's name left
// out; paths made whole from `sweep`. `threads` is added as --threads unless
// the run's own options set it (it changes no result file).
std::vector<std::string> trainArguments(const SweepRun& run, const std::filesystem::path& sweep,
                                        int threads);

// The sweep-owned files of a run, and its folder and configuration copy:
// whole paths below `sweep`, checked to lead through no link (sweep_paths.h).
std::filesystem::path statusPath(const std::filesystem::path& sweep, const SweepRun& run);
std::filesystem::path logPath(const std::filesystem::path& sweep, const SweepRun& run);
// What the local executor's task (sweep-run) itself said, beside train's log.
std::filesystem::path taskLogPath(const std::filesystem::path& sweep, const SweepRun& run);
std::filesystem::path runFolder(const std::filesystem::path& sweep, const SweepRun& run);
std::filesystem::path configPath(const std::filesystem::path& sweep, const SweepRun& run);

}  // namespace lab
