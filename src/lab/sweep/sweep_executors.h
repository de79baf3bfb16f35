#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "lab/sweep/sweep_manifest.h"

namespace lab {

// How the runs still to play are handed out. Every executor plays each run
// as `zindle-lab sweep-run SWEEP N` (sweep_task.h), a process of its own that
// starts `zindle-lab train`: runs share nothing but the sweep folder.
struct ExecutorSettings {
    std::filesystem::path sweep;            // whole path
    int jobs = 0;                           // runs at once (local, parallel)
    int threads = 1;                        // train's --threads in every run
    bool print = false;                     // write the job script or list and say how to start it
    bool wait = false;                      // slurm: wait for the job array to end
    std::vector<std::string> slurmOptions;  // extra "#SBATCH" lines
    std::string sshLoginFile;               // parallel: machines to run on
    std::string manifestHash;               // handed to every task (manifestHash)
};

// Throws UsageError naming --slurm-option unless `option` is one of
// sbatch's long options (--NAME or --NAME=VALUE) without control characters
// and not one the sweep sets itself (--array, --output, --cpus-per-task, ...).
void checkSlurmOption(const std::string& option);

// Throws UsageError naming --out when the sweep folder's path holds what
// Slurm's output file names read as a pattern ('%', '\\').
void checkSlurmPath(const std::filesystem::path& sweep);

// The command line of one task, quoted for a shell.
std::string taskCommand(const ExecutorSettings& settings, int index);

// Each returns whether it waited for the runs to end (and the summary can
// then tell how they did). Throws LabError naming the scheduler when it is
// not installed or refuses the job.
bool runLocal(const ExecutorSettings& settings, const std::vector<SweepRun>& todo);
bool runSlurm(const ExecutorSettings& settings, const std::vector<SweepRun>& todo);
bool runParallel(const ExecutorSettings& settings, const std::vector<SweepRun>& todo);

// Where the job script and the job list are written.
constexpr const char* SLURM_SCRIPT_FILE = "slurm-job.sh";
constexpr const char* PARALLEL_JOBS_FILE = "parallel-jobs.txt";

}  // namespace lab
