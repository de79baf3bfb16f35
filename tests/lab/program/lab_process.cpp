/*
 * Starts a program in a child process, catches what it prints in two files in its working folder,
 * and turns its end into a LabRun. The constructor forks, and the child prepares folder, output,
 * environment and limit before it execs. wait() polls until the child ends or the time is up, then
 * reads and removes the files. pid_ is positive as long as the child still has to be reaped, and
 * the destructor acts only in that case.
 */
#include "lab_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/lab_files.h"

namespace lab {

// workDir should be absolute: the child opens these paths after its chdir, the parent without one.
LabProcess::LabProcess(const std::vector<std::string>& args, const std::string& workDir,
                       const LabSetup& setup)
    : outFile_(workDir + "/.lab-stdout"), errFile_(workDir + "/.lab-stderr") {
    pid_ = ::fork();
    if (pid_ == 0) {
        if (::chdir(workDir.c_str()) != 0) {
            ::_exit(126);
        }
        const int out = setup.output == LabSetup::Output::Full
                            ? ::open("/dev/full", O_WRONLY)
                            : ::open(outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        if (setup.output == LabSetup::Output::Closed) {
            ::close(STDOUT_FILENO);
        }
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Comes after the dummy drivers are set, so a setup can take those away too, or replace
        // them below.
        for (const std::string& name : setup.unset) {
            ::unsetenv(name.c_str());
        }
        for (const auto& [name, value] : setup.set) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        if (setup.fileSizeLimit > 0) {
            // The write fails with EFBIG instead of the process being ended.
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(setup.fileSizeLimit),
                               static_cast<rlim_t>(setup.fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv;
        std::string program = setup.program.empty() ? ZINDLE_LAB_PROGRAM : setup.program;
        argv.push_back(program.data());
        // execv takes pointers to writable characters, so the const args are copied; neither
        // program nor copies may change once argv points into them.
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
}

LabProcess::~LabProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

void LabProcess::signal(int number) const {
    ::kill(pid_, number);
}

bool LabProcess::running() const {
    // WNOWAIT leaves an ended child uncollected, so wait() can still get its status; si_pid stays
    // 0 while nothing has ended.
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

LabRun LabProcess::wait(int timeoutSeconds) {
    LabRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    while (true) {
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The system may give the number to another process once the child is reaped, so the
    // destructor must not signal it.
    pid_ = -1;
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : -1;
    run.out = readFile(outFile_);
    run.err = readFile(errFile_);
    ::unlink(outFile_.c_str());
    ::unlink(errFile_.c_str());
    return run;
}

LabRun runLab(const std::vector<std::string>& args, const std::string& workDir,
              int timeoutSeconds) {
    return runLab(args, workDir, LabSetup{}, timeoutSeconds);
}

LabRun runLab(const std::vector<std::string>& args, const std::string& workDir,
              const LabSetup& setup, int timeoutSeconds) {
    LabProcess process(args, workDir, setup);
    return process.wait(timeoutSeconds);
}

}  // namespace lab
