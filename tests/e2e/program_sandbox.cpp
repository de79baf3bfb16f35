/*
 * Runs a program as a child process inside a throwaway folder tree and gathers what it leaves
 * behind. The constructor builds the tree and copies the binary in, and the write and install
 * calls fill it before start spawns the child with redirected streams and a merged environment.
 * From then on pid_ holds the running child until wait collects it or the destructor kills it.
 * Standard output and error travel through files under root_, outside the working folder, so they
 * do not show up among the names workFiles returns.
 */
#include "program_sandbox.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/test_files.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A failed open also leaves the stream in a failed state, so the single check after the write
// covers both.
void writeFileOrThrow(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace

ProgramSandbox::ProgramSandbox(const std::string& program) {
    std::string pattern = (fs::temp_directory_path() / "zindle-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    // mkdtemp has replaced the X's in the pattern with the name it chose, so root_ can only be
    // taken from it now.
    root_ = pattern;
    programDir_ = root_ / "program";
    workDir_ = root_ / "work";
    fs::create_directories(programDir_);
    fs::create_directories(workDir_);
    fs::copy_file(program, programPath());
}

ProgramSandbox::~ProgramSandbox() {
    // The test on pid_ matters: kill with -1 would signal every process the user may signal.
    // Waiting after the kill reaps the child before its folders go.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    // A test may have made a folder read-only; give write access back so it can go.
    for (auto& entry : fs::recursive_directory_iterator(root_, ignored)) {
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    // The iterator yields only what lies below root_, so the top folder needs its own call.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
}

void ProgramSandbox::writeConfig(const std::string& text) const {
    writeFileOrThrow(programDir_ / "config-params.txt", text);
}

void ProgramSandbox::writeWorkFile(const std::string& name, const std::string& bytes) const {
    writeFileOrThrow(workDir_ / name, bytes);
}

void ProgramSandbox::installFloor() const {
    fs::copy_file(ZINDLE_FLOOR_PNG, workDir_ / "floor.png", fs::copy_options::overwrite_existing);
}

std::string ProgramSandbox::readWorkFile(const std::string& name) const {
    return readFile(workDir_ / name);
}

pid_t ProgramSandbox::start(const std::map<std::string, std::string>& environment,
                            const fs::path& workingDir) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string variable = *entry;
        std::string name = variable.substr(0, variable.find('='));
        // An inherited variable that the caller overrides is left out, so its name appears only
        // once in the child's environment.
        if (environment.count(name) == 0) {
            variables.push_back(variable);
        }
    }
    for (const auto& [name, value] : environment) {
        variables.push_back(name + "=" + value);
    }
    // Pointers are taken only once the list of strings is complete, since a later push_back could
    // move the strings and leave them dangling.
    std::vector<char*> envp;
    for (auto& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    const fs::path cwd = workingDir.empty() ? workDir_ : workingDir;
    const std::string program = programPath().string();
    const std::string outPath = (root_ / "stdout.txt").string();
    const std::string errPath = (root_ / "stderr.txt").string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    switch (output_) {
        case Output::File:
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
            break;
        case Output::Closed:
            posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
            break;
        case Output::Full:
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
            break;
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The change of folder happens in the child alone; the test process keeps its own working
    // directory.
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    // The limit is set by prlimit, which then becomes the program itself.
    const std::string limit = "--as=" + std::to_string(memoryLimit_);
    std::vector<std::string> words;
    // A limit of 400 << 20 gives "prlimit --as=419430400 -- <program>"; with 0 the program is
    // started directly.
    if (memoryLimit_ > 0) {
        words = {"prlimit", limit, "--"};
    }
    words.push_back(program);
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const int failed = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        // After a failed spawn pid_ has no defined value, and the destructor must not signal it.
        pid_ = -1;
        throw std::runtime_error("cannot start " + program);
    }
    return pid_;
}

// Needs a preceding start. Polls every 2 ms, because wait4 has no time-out of its own; with
// WNOHANG it returns 0 while the child still runs.
ProgramSandbox::Result ProgramSandbox::wait(int timeoutSeconds) {
    Result result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    struct rusage usage {};
    while (true) {
        const pid_t done = wait4(pid_, &status, WNOHANG, &usage);
        if (done == pid_) {
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            wait4(pid_, &status, 0, &usage);
            result.err = "[timed out]\n";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The child has been reaped and the system may reuse its number, so it must not be signalled
    // again.
    pid_ = -1;
    // Seconds and microseconds are summed apart: 0.7 s user and 1.5 s system give 1 + 1200000 /
    // 1e6 = 2.2.
    result.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // A child that ends by itself between the last poll and the kill still has a normal exit
    // status; the time-out note in err keeps it from counting as exited.
    if (WIFEXITED(status) && result.err.empty()) {
        result.exited = true;
        result.exitStatus = WEXITSTATUS(status);
    }
    result.out = output_ == Output::File ? readFile(root_ / "stdout.txt") : std::string();
    result.err += readFile(root_ / "stderr.txt");
    return result;
}

ProgramSandbox::Result ProgramSandbox::runHeadless(int timeoutSeconds) {
    start({{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
    return wait(timeoutSeconds);
}

std::string ProgramSandbox::outputSoFar() const {
    return readFile(root_ / "stdout.txt");
}

std::set<std::string> ProgramSandbox::workFiles() const {
    std::set<std::string> names;
    // Not recursive: a subfolder counts as one name. The set makes the result independent of the
    // directory's order.
    for (const auto& entry : fs::directory_iterator(workDir_)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}
