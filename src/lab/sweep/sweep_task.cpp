#include "lab/sweep/sweep_task.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>

#include "files/descriptor.h"
#include "files/replace_file.h"
#include "game/game_config.h"
#include "lab/common/lab_error.h"
#include "lab/sweep/child_processes.h"
#include "lab/sweep/run_status.h"
#include "lab/sweep/sweep_grid.h"
#include "lab/sweep/sweep_manifest.h"
#include "lab/sweep/sweep_summary.h"
#include "text/number_text.h"

namespace lab {

namespace {

double seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// An exclusive lock on `fd`, or a refusal naming `path` that says `busy`
// when another process holds one.
void lockOrRefuse(int fd, const std::filesystem::path& path, const std::string& busy) {
    if (fd < 0) {
        throw LabError(path.string(),
                       std::string("expected a file the sweep can write: ") + std::strerror(errno));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        throw LabError(path.string(), errno == EWOULDBLOCK
                                          ? busy
                                          : std::string("expected a file the sweep can lock: ") +
                                                std::strerror(errno));
    }
}

// Only what the previous attempt left: the sweep owns its run folders. The
// folder's own lock (the one train takes) is held meanwhile, so that a
// train still writing there is never emptied under.
void emptyRunFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const files::Descriptor lock(
        ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
    lockOrRefuse(lock.get(), folder,
                 "expected a run folder no other run is writing to (a zindle-lab train holds it)");
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file()) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

// What sweep-run plays must be what the sweep planned: the manifest it was
// handed, options train takes, the configuration the manifest names.
void checkRunToPlay(const std::filesystem::path& sweep, const SweepRun& run) {
    const std::string manifest = (sweep / SWEEP_MANIFEST_FILE).string();
    try {
        checkTrainArguments(run.options, "run " + std::to_string(run.index));
    } catch (const UsageError& error) {
        throw LabError(manifest,
                       std::string("expected the options the sweep wrote: ") + error.what());
    }
    const std::filesystem::path config = configPath(sweep, run);
    const std::string fingerprint =
        text::hexNumber(game::loadGameConfig(config.string()).fingerprint);
    if (fingerprint != run.fingerprint) {
        throw LabError(config.string(), "expected the configuration of fingerprint " +
                                            run.fingerprint + " that the manifest names, got " +
                                            fingerprint + " (changed after the sweep was made)");
    }
}

}  // namespace

std::filesystem::path labProgramPath() {
    return std::filesystem::read_symlink("/proc/self/exe");
}

int spawnProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& logFile) {
    if (logFile.empty()) {
        return spawnChild(program, arguments, -1);
    }
    const files::Descriptor log(
        ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (log.get() < 0) {
        throw LabError(logFile,
                       std::string("expected a log the sweep can write: ") + std::strerror(errno));
    }
    return spawnChild(program, arguments, log.get());
}

int shellStatus(int waitStatus) {
    if (WIFEXITED(waitStatus)) {
        return WEXITSTATUS(waitStatus);
    }
    return 128 + (WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0);
}

int runSweepTask(const std::filesystem::path& sweep, int index, int threads,
                 const std::string& manifestHash) {
    std::string hash;
    const std::vector<SweepRun> runs = readManifest(sweep, &hash);
    if (!manifestHash.empty() && hash != manifestHash) {
        throw LabError((sweep / SWEEP_MANIFEST_FILE).string(),
                       "expected the manifest this task was handed (hash " + manifestHash +
                           "), got one changed since (hash " + hash + "); run the sweep again");
    }
    if (index < 0 || index >= static_cast<int>(runs.size())) {
        throw UsageError("N", "expected a run number from 0 to " + std::to_string(runs.size() - 1) +
                                  ", got " + std::to_string(index));
    }
    const SweepRun& run = runs[static_cast<std::size_t>(index)];
    checkRunToPlay(sweep, run);
    const std::filesystem::path folder = runFolder(sweep, run);
    const std::filesystem::path status = statusPath(sweep, run);
    const std::filesystem::path log = logPath(sweep, run);
    std::error_code ignored;
    std::filesystem::create_directories(log.parent_path(), ignored);
    std::filesystem::create_directories(status.parent_path(), ignored);

    // The run's log is its lock: held by this task and, through the
    // descriptor it hands over, by its train, for as long as either lives.
    // A second task for the run, or a task while an orphaned train of an
    // earlier one still plays, is refused before it touches anything.
    const files::Descriptor logFd(
        ::open(log.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
    lockOrRefuse(logFd.get(), log,
                 "expected a run no other task is playing (another sweep-run, or the train it "
                 "started, still writes this log)");
    if (checkSweepRun(sweep, run).progress == RunProgress::Finished) {
        std::cout << "finished before: " << run.folder << "\n";
        return 0;
    }
    std::filesystem::remove(status, ignored);
    emptyRunFolder(folder);
    if (::ftruncate(logFd.get(), 0) != 0) {
        throw LabError(log.string(),
                       std::string("expected a log the sweep can write: ") + std::strerror(errno));
    }

    const auto start = std::chrono::steady_clock::now();
    const int pid =
        spawnChild(labProgramPath().string(), trainArguments(run, sweep, threads), logFd.get());
    rusage usage{};
    const int waitStatus = waitForChild(pid, &usage);
    if (receivedSignal() != 0) {
        // Interrupted, not failed: no status, so the next sweep plays it.
        endBySignal(receivedSignal());
    }
    RunStatus record;
    record.exitStatus = shellStatus(waitStatus);
    record.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    record.processorSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    if (record.exitStatus == 0) {
        record.files = folderChecksums(folder);
    }
    files::replaceFileWhole(status.string(), statusText(record));
    return record.exitStatus;
}

}  // namespace lab
