/*
 * Adds two subcommands: sweep, which plans a grid of runs and has them played, and sweep-run,
 * which plays a single one. sweep checks its options, locks and lays out the sweep folder, and
 * hands the runs not yet finished to the chosen executor. If the executor waited for them, it
 * reads the folder again and writes a summary. What is left to do comes from the folder and not
 * from memory, so giving the same command again continues the sweep.
 */
#include "lab/sweep/sweep_command.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <thread>

#include "files/replace_file.h"
#include "files/unfinished_files.h"
#include "lab/common/lab_error.h"
#include "lab/common/option_numbers.h"
#include "lab/sweep/child_processes.h"
#include "lab/sweep/sweep_executors.h"
#include "lab/sweep/sweep_grid.h"
#include "lab/sweep/sweep_paths.h"
#include "lab/sweep/sweep_summary.h"
#include "lab/sweep/sweep_task.h"

namespace lab {

namespace {

// An empty jobs or threads means the option was not given: jobs then becomes the number of cores
// and threads becomes 1.
struct RawSweepOptions {
    std::string out;
    SweepRequest request;
    std::string executor = "local";
    bool print = false;
    bool wait = false;
    std::string jobs;
    std::string threads;
    std::vector<std::string> slurmOptions;
    std::string sshLoginFile;
};

struct RawTaskOptions {
    std::string sweep;
    std::string index;
    std::string threads = "1";
    std::string manifest;
};

// One sweep at a time in a sweep folder: an exclusive lock on the folder
// itself, the same kind train holds on its output folder, so that neither
// a second sweep nor a train works there meanwhile. Released by the system
// however the sweep ends.
class SweepFolderLock {
  public:
    // Creates the folder if needed, opens it and locks it, or throws without leaving a descriptor
    // open.
    explicit SweepFolderLock(const std::filesystem::path& sweep) {
        std::error_code error;
        // The error is not tested here, because open fails on a folder that could not be made and
        // its errno gives the reason.
        std::filesystem::create_directories(sweep, error);
        // O_CLOEXEC matters for the lock: flock belongs to the open file, so a program that
        // inherited the descriptor would keep the folder locked after this process ended.
        fd_ = ::open(sweep.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) {
            throw LabError(sweep.string(), std::string("expected a sweep folder to work in: ") +
                                               std::strerror(errno));
        }
        // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for its
        // holder.
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            // Saved before close can change errno. The close is needed because the destructor does
            // not run for an object whose constructor throws.
            const int why = errno;
            ::close(fd_);
            throw LabError(
                sweep.string(),
                why == EWOULDBLOCK
                    ? std::string("expected a sweep folder no other process works in "
                                  "(another zindle-lab sweep, or a train, holds it)")
                    : std::string("expected a sweep folder to lock: ") + std::strerror(why));
        }
    }
    ~SweepFolderLock() { ::close(fd_); }
    // A copy would close the same descriptor, releasing the lock while the other object still
    // relies on it.
    SweepFolderLock(const SweepFolderLock&) = delete;
    SweepFolderLock& operator=(const SweepFolderLock&) = delete;

  private:
    int fd_ = -1;
};

// A run left unfinished by a signal is "not run"; the runs playing as
// children end with the signal too, as the terminal sends it to the group.
int sweep(const RawSweepOptions& raw) {
    // Refused before any folder is made. The choice of executor below relies on this test, as its
    // last branch takes whatever is left to be parallel.
    if (raw.executor != "local" && raw.executor != "slurm" && raw.executor != "parallel") {
        throw UsageError("--executor",
                         "expected local, slurm or parallel, got '" + raw.executor + "'");
    }
    ExecutorSettings settings;
    // Whole, because tasks may start anywhere: on another machine's shell,
    // in Slurm's working directory.
    settings.sweep = std::filesystem::absolute(raw.out).lexically_normal();
    // hardware_concurrency may return 0 when the number is unknown; max turns that into one job.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Locally one-thread runs side by side, one per core: runs need no
    // coordination between them, and a run's files do not depend on its
    // threads (docs/lab.md says what was measured of the choice so far).
    settings.jobs =
        raw.jobs.empty() ? cores : static_cast<int>(parseWholeNumber("--jobs", raw.jobs, 1, 4096));
    settings.threads = raw.threads.empty()
                           ? 1
                           : static_cast<int>(parseWholeNumber("--threads", raw.threads, 1, 4096));
    settings.print = raw.print;
    settings.wait = raw.wait;
    settings.slurmOptions = raw.slurmOptions;
    settings.sshLoginFile = raw.sshLoginFile;
    // Paths and options reach job lists, scripts and scheduler commands.
    checkNoControlCharacters(settings.sweep.string(), "--out");
    checkNoControlCharacters(labProgramPath().string(), "zindle-lab");
    if (raw.executor == "slurm") {
        checkSlurmPath(settings.sweep);
        for (const std::string& option : settings.slurmOptions) {
            checkSlurmOption(option);
        }
    }
    if (!settings.sshLoginFile.empty()) {
        checkNoControlCharacters(settings.sshLoginFile, "--sshloginfile");
    }

    // Planned before the folder is created and locked, so a request that planSweep refuses never
    // gets that far.
    const SweepPlan plan = planSweep(raw.request);
    // The handlers are in place before the layout writes its files, so a signal during that step
    // already goes through the removal of unfinished ones.
    passSignalsToChildren();
    files::removeUnfinishedOnSignalOrExit();
    // Held until this function returns, across the executor and the writing of the summary.
    const SweepFolderLock lock(settings.sweep);
    layOutSweep(settings.sweep, plan);
    // Ties handed-out tasks to this list of runs: sweep-run accepts such a hash as --manifest.
    settings.manifestHash = manifestHash(manifestText(plan.runs));
    const SweepState before = readSweepState(settings.sweep);
    std::vector<SweepRun> todo;
    for (std::size_t i = 0; i < before.runs.size(); ++i) {
        if (before.checks[i].progress != RunProgress::Finished) {
            todo.push_back(before.runs[i]);
        }
    }
    // Counted now, since the state read after playing no longer tells earlier finished runs from
    // new ones.
    const int kept = before.count(RunProgress::Finished);
    // With nothing left to play, the executor is skipped but the summary is still written anew.
    if (!todo.empty()) {
        bool waited = false;
        if (raw.executor == "local") {
            waited = runLocal(settings, todo);
        } else if (raw.executor == "slurm") {
            waited = runSlurm(settings, todo);
        } else {
            waited = runParallel(settings, todo);
        }
        // The executor returned without waiting for the runs to end, so there is no final state to
        // summarise and the command ends well.
        if (!waited) {
            return 0;
        }
    }
    // Read from the folder again, because the outcome of each run is what its status file and its
    // files say, not what the executor returned.
    const SweepState after = readSweepState(settings.sweep);
    const std::string summary = summaryText(settings.sweep, after, kept);
    files::replaceFileWhole((settings.sweep / SWEEP_SUMMARY_FILE).string(), summary);
    std::cout << summary;
    // One run short of finished is enough for status 1, which the callback turns into an error.
    return after.count(RunProgress::Finished) == static_cast<int>(after.runs.size()) ? 0 : 1;
}

}  // namespace

void addSweepCommands(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "sweep",
        "Train a grid of configurations x seeds x option values, one run folder each, locally, "
        "on Slurm or with GNU parallel; run again to play what is missing or failed.");
    // The options are bound to these fields and filled after this function has returned; the
    // callback shares ownership so that they still exist then.
    const auto raw = std::make_shared<RawSweepOptions>();
    command->add_option("--out", raw->out, "Sweep folder: manifest, run folders, statuses, logs")
        ->type_name("SWEEP")
        ->required();
    // One value each time it is given, so that "--" after it still starts
    // train's options.
    command->add_option("--config", raw->request.configs, "A NEAT configuration (repeatable)")
        ->type_name("FILE")
        ->allow_extra_args(false);
    command
        ->add_option("--seeds", raw->request.seeds,
                     "Seeds of every variant: FIRST-LAST, a list 1,5,9, or both")
        ->type_name("SEEDS")
        ->required();
    command
        ->add_option("--set", raw->request.sets,
                     "A train option with several values, e.g. courses=5,10 (repeatable)")
        ->type_name("OPTION=V1,V2")
        ->allow_extra_args(false);
    command->add_option("--executor", raw->executor, "local, slurm or parallel")
        ->capture_default_str();
    command->add_flag("--print", raw->print,
                      "Write the job script (slurm) or job list (parallel) and say how to start "
                      "it, or print the commands (local), without running anything");
    command->add_flag("--wait", raw->wait,
                      "slurm: wait for the job array to end (sbatch --wait), then summarise");
    command
        ->add_option("--jobs", raw->jobs,
                     "Runs at once, local and parallel (default: one per core)")
        ->type_name("J");
    command->add_option("--threads", raw->threads, "train's --threads in every run (default 1)")
        ->type_name("T");
    command
        ->add_option("--slurm-option", raw->slurmOptions,
                     "A line '#SBATCH OPTION' in the job script, e.g. --partition=short")
        ->type_name("OPTION")
        ->allow_extra_args(false);
    command
        ->add_option("--sshloginfile", raw->sshLoginFile,
                     "parallel: run on these machines (parallel's own --sshloginfile)")
        ->type_name("FILE");
    command->add_option("TRAIN-OPTIONS", raw->request.trainOptions,
                        "After --: options given to every run's train unchanged");
    // A callback returns nothing, so the only way for it to report unfinished runs is to throw.
    command->callback([raw] {
        const int status = sweep(*raw);
        if (status != 0) {
            throw LabError("sweep", "some runs did not finish; " + raw->out + "/" +
                                        SWEEP_SUMMARY_FILE + " lists them with their logs");
        }
    });

    CLI::App* task = app.add_subcommand(
        "sweep-run",
        "Play run N of a sweep's manifest through zindle-lab train and record its status: what "
        "each executor's job runs.");
    const auto rawTask = std::make_shared<RawTaskOptions>();
    task->add_option("SWEEP", rawTask->sweep, "The sweep folder")->required();
    task->add_option("N", rawTask->index, "Run number, from 0 (the manifest's first column)")
        ->required();
    task->add_option("--threads", rawTask->threads, "train's --threads")->capture_default_str();
    task->add_option("--manifest", rawTask->manifest,
                     "The manifest's hash when the task was handed out; a manifest changed "
                     "since is refused")
        ->type_name("HASH");
    task->callback([rawTask] {
        const int index = static_cast<int>(parseWholeNumber("N", rawTask->index, 0, 100000000));
        // Unlike the --threads of sweep, this one also accepts 0.
        const int threads =
            static_cast<int>(parseWholeNumber("--threads", rawTask->threads, 0, 4096));
        // No SweepFolderLock is taken here: a sweep waiting for its tasks holds that lock, and a
        // second exclusive one would be refused.
        passSignalsToChildren();
        files::removeUnfinishedOnSignalOrExit();
        const int status = runSweepTask(rawTask->sweep, index, threads, rawTask->manifest);
        // train's own status goes into the message, with the log folder as the place to look for
        // the cause.
        if (status != 0) {
            throw LabError("zindle-lab train", "ended with status " + std::to_string(status) +
                                                   "; its log is in " + rawTask->sweep + "/" +
                                                   SWEEP_LOG_FOLDER);
        }
    });
}

}  // namespace lab
