#include "lab/sweep/sweep_task.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "files/replace_file.h"
#include "lab/common/lab_error.h"
#include "lab/sweep/run_status.h"
#include "lab/sweep/sweep_manifest.h"

extern char** environ;

namespace lab {

namespace {

double seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// Only what the previous attempt left: the sweep owns its run folders.
void emptyRunFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file()) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

}  // namespace

std::filesystem::path labProgramPath() {
    return std::filesystem::read_symlink("/proc/self/exe");
}

int spawnProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& logFile) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!logFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        throw LabError(program,
                       std::string("expected a program to start: ") + std::strerror(error));
    }
    return pid;
}

int shellStatus(int waitStatus) {
    if (WIFEXITED(waitStatus)) {
        return WEXITSTATUS(waitStatus);
    }
    return 128 + (WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0);
}

int runSweepTask(const std::filesystem::path& sweep, int index, int threads) {
    const std::vector<SweepRun> runs = readManifest(sweep);
    if (index < 0 || index >= static_cast<int>(runs.size())) {
        throw UsageError("RUN", "expected a run number from 0 to " +
                                    std::to_string(runs.size() - 1) + ", got " +
                                    std::to_string(index));
    }
    const SweepRun& run = runs[static_cast<std::size_t>(index)];
    const std::filesystem::path folder = sweep / run.folder;
    const std::filesystem::path status = statusPath(sweep, run);
    std::error_code ignored;
    std::filesystem::remove(status, ignored);
    emptyRunFolder(folder);
    std::filesystem::create_directories(logPath(sweep, run).parent_path(), ignored);
    std::filesystem::create_directories(status.parent_path(), ignored);

    const auto start = std::chrono::steady_clock::now();
    const int pid = spawnProgram(labProgramPath().string(), trainArguments(run, sweep, threads),
                                 logPath(sweep, run).string());
    int waitStatus = 0;
    rusage usage{};
    while (wait4(pid, &waitStatus, 0, &usage) < 0) {
        if (errno != EINTR) {
            throw LabError("zindle-lab train",
                           std::string("expected to wait for the run: ") + std::strerror(errno));
        }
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
