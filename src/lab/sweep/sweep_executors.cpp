#include "lab/sweep/sweep_executors.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>

#include "files/regular_file.h"
#include "files/replace_file.h"
#include "files/standard_output.h"
#include "lab/common/lab_error.h"
#include "lab/sweep/child_processes.h"
#include "lab/sweep/sweep_paths.h"
#include "lab/sweep/sweep_task.h"

namespace lab {

namespace {

std::string quoted(const std::string& word) {
    std::string text = "'";
    for (const char c : word) {
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return text + "'";
}

// The scheduler's program as the shell would find it; empty when it is not
// installed.
std::string onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return "";
}

std::string installedOrFail(const std::string& program, const std::string& executor) {
    const std::string found = onPath(program);
    if (found.empty()) {
        throw LabError("--executor " + executor,
                       "expected " + program +
                           " on the search path, got none (not installed; "
                           "--print writes the job without starting it)");
    }
    return found;
}

// Waits for `pid`; its exit status as a shell gives it. A signal passed on
// to it ends the sweep the same way once it has ended.
int waitFor(int pid) {
    const int status = shellStatus(waitForChild(pid));
    if (receivedSignal() != 0) {
        endBySignal(receivedSignal());
    }
    return status;
}

// sbatch options the job needs as the sweep sets them: its array, output,
// tasks and threads, and the way it is submitted.
constexpr const char* kSweepsOwnSlurmOptions[] = {
    "--array", "--output",   "--error", "--input", "--cpus-per-task", "--ntasks",
    "--wrap",  "--parsable", "--wait",  "--chdir", "--export-file",   "--test-only"};

std::string firstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    return line.empty() ? "no message" : line;
}

std::string readLog(const std::filesystem::path& path) {
    try {
        return files::readRegularFile(path.string(), 1024 * 1024);
    } catch (const std::exception&) {
        return "";
    }
}

}  // namespace

std::string taskCommand(const ExecutorSettings& settings, int index) {
    return quoted(labProgramPath().string()) + " sweep-run " + quoted(settings.sweep.string()) +
           " " + std::to_string(index) + " --threads " + std::to_string(settings.threads) +
           " --manifest " + settings.manifestHash;
}

void checkSlurmPath(const std::filesystem::path& sweep) {
    // Slurm reads the output path as a pattern in which '%' starts a field
    // and a backslash turns the fields off (and is dropped), whatever the
    // quoting: such a path cannot be handed to it as it is.
    if (sweep.string().find_first_of("%\\") != std::string::npos) {
        throw UsageError("--out",
                         "expected a sweep folder without '%' or '\\' for Slurm (its "
                         "output file names take them as patterns), got '" +
                             sweep.string() + "'");
    }
}

void checkSlurmOption(const std::string& option) {
    checkNoControlCharacters(option, "--slurm-option");
    const std::string name = option.substr(0, option.find('='));
    bool plain = name.size() > 2 && name.rfind("--", 0) == 0;
    for (std::size_t i = 2; plain && i < name.size(); ++i) {
        plain = (name[i] >= 'a' && name[i] <= 'z') || (name[i] >= '0' && name[i] <= '9') ||
                name[i] == '-';
    }
    if (!plain) {
        throw UsageError("--slurm-option",
                         "expected one of sbatch's long options, --NAME or "
                         "--NAME=VALUE, got '" +
                             option + "'");
    }
    for (const char* own : kSweepsOwnSlurmOptions) {
        if (name == own) {
            throw UsageError("--slurm-option",
                             "expected an option the sweep does not set itself, got " + name);
        }
    }
}

bool runLocal(const ExecutorSettings& settings, const std::vector<SweepRun>& todo) {
    if (settings.print) {
        for (const SweepRun& run : todo) {
            std::cout << taskCommand(settings, run.index) << "\n";
        }
        return false;
    }
    // Every slot busy until the list is done; a run that fails frees its
    // slot like any other and spoils none of the rest. What a task says of
    // itself goes to its task log, as Slurm's output file takes it there, so
    // that the sweep's own failure stays one line. Once a signal came or
    // standard output is lost, nothing more starts; the runs playing end
    // (with the signal) or are waited for (lost output).
    std::map<int, const SweepRun*> playing;
    std::size_t next = 0;
    bool outputLost = false;
    const std::string program = labProgramPath().string();
    while (true) {
        while (next < todo.size() && static_cast<int>(playing.size()) < settings.jobs &&
               receivedSignal() == 0 && !outputLost) {
            const SweepRun& run = todo[next++];
            const int pid = spawnProgram(
                program,
                {"sweep-run", settings.sweep.string(), std::to_string(run.index), "--threads",
                 std::to_string(settings.threads), "--manifest", settings.manifestHash},
                taskLogPath(settings.sweep, run).string());
            playing[pid] = &run;
            std::cout << "started " << run.folder << "\n" << std::flush;
            outputLost = outputLost || !std::cout;
        }
        if (playing.empty()) {
            break;
        }
        int status = 0;
        const int pid = waitForAnyChild(status);
        if (pid < 0) {
            break;
        }
        const auto found = playing.find(pid);
        if (found != playing.end()) {
            std::cout << (shellStatus(status) == 0 ? "finished " : "failed ")
                      << found->second->folder << "\n"
                      << std::flush;
            outputLost = outputLost || !std::cout;
            playing.erase(found);
        }
    }
    if (receivedSignal() != 0) {
        endBySignal(receivedSignal());
    }
    if (outputLost) {
        files::checkStandardOutput("the sweep's progress");
    }
    return true;
}

bool runSlurm(const ExecutorSettings& settings, const std::vector<SweepRun>& todo) {
    std::string indices;
    for (const SweepRun& run : todo) {
        indices += (indices.empty() ? "" : ",") + std::to_string(run.index);
    }
    const std::filesystem::path logs = settings.sweep / SWEEP_LOG_FOLDER;
    std::string script =
        "#!/bin/sh\n"
        "# zindle-lab sweep: one array task per run of manifest.csv still to play; each plays\n"
        "# zindle-lab train through sweep-run, which records its status and log.\n"
        "#SBATCH --job-name=zindle-sweep\n"
        "#SBATCH --array=" +
        indices +
        "\n"
        "#SBATCH --ntasks=1\n"
        "#SBATCH --cpus-per-task=" +
        std::to_string(settings.threads) + "\n";
    script += "exec " + quoted(labProgramPath().string()) + " sweep-run " +
              quoted(settings.sweep.string()) + " \"$SLURM_ARRAY_TASK_ID\" --threads " +
              std::to_string(settings.threads) + " --manifest " + settings.manifestHash + "\n";
    // What the user typed and paths go to sbatch as words of its command
    // line, never into the script, where sbatch would parse them again:
    // a path with spaces stays one word, a newline cannot add a line.
    checkSlurmPath(settings.sweep);
    std::vector<std::string> options = {"--output=" + (logs / "slurm-%A_%a.out").string()};
    for (const std::string& option : settings.slurmOptions) {
        checkSlurmOption(option);
        options.push_back(option);
    }
    const std::filesystem::path scriptPath = settings.sweep / SLURM_SCRIPT_FILE;
    files::replaceFileWhole(scriptPath.string(), script);
    if (settings.print) {
        std::string command = "sbatch";
        for (const std::string& word : options) {
            command += " " + quoted(word);
        }
        std::cout << "wrote " << scriptPath.string() << " (" << todo.size()
                  << " array tasks); submit it with: " << command << " "
                  << quoted(scriptPath.string()) << "\n";
        return false;
    }
    const std::string sbatch = installedOrFail("sbatch", "slurm");
    std::vector<std::string> arguments = {"--parsable"};
    if (settings.wait) {
        arguments.push_back("--wait");
    }
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(scriptPath.string());
    const std::filesystem::path answer = logs / "sbatch.out";
    const int status = waitFor(spawnProgram(sbatch, arguments, answer.string()));
    const std::string said = readLog(answer);
    // With --wait, sbatch's status is also that of the array's tasks: a
    // failed run shows in the summary rather than as a refused job.
    const bool submitted = !said.empty() && said.find_first_of("0123456789") == 0;
    if (status != 0 && !(settings.wait && submitted)) {
        throw LabError("sbatch", "expected the job to be accepted, got status " +
                                     std::to_string(status) + ": " + firstLine(said));
    }
    std::cout << "submitted Slurm job " << firstLine(said) << " (" << todo.size()
              << " array tasks)\n";
    return settings.wait;
}

bool runParallel(const ExecutorSettings& settings, const std::vector<SweepRun>& todo) {
    std::string jobs;
    for (const SweepRun& run : todo) {
        jobs += taskCommand(settings, run.index) + "\n";
    }
    const std::filesystem::path jobsPath = settings.sweep / PARALLEL_JOBS_FILE;
    files::replaceFileWhole(jobsPath.string(), jobs);
    std::vector<std::string> arguments = {
        "--jobs", std::to_string(settings.jobs), "--joblog",
        (settings.sweep / SWEEP_LOG_FOLDER / "parallel-joblog.txt").string()};
    if (!settings.sshLoginFile.empty()) {
        checkNoControlCharacters(settings.sshLoginFile, "--sshloginfile");
        arguments.push_back("--sshloginfile");
        arguments.push_back(settings.sshLoginFile);
    }
    arguments.push_back("--arg-file");
    arguments.push_back(jobsPath.string());
    if (settings.print) {
        std::string command = "parallel";
        for (const std::string& word : arguments) {
            command += " " + quoted(word);
        }
        std::cout << "wrote " << jobsPath.string() << " (" << todo.size()
                  << " jobs); run them with: " << command << "\n";
        return false;
    }
    const std::string parallel = installedOrFail("parallel", "parallel");
    const std::filesystem::path said = settings.sweep / SWEEP_LOG_FOLDER / "parallel.out";
    const int status = waitFor(spawnProgram(parallel, arguments, said.string()));
    // parallel's status counts the failed jobs (up to 100); above that it
    // failed itself, and its own message says why.
    if (status > 100) {
        throw LabError("parallel", "expected the job list to run, got status " +
                                       std::to_string(status) + ": " + firstLine(readLog(said)));
    }
    return true;
}

}  // namespace lab
