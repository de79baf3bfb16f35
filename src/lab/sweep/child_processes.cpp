/*
 * Starts child processes, waits for them and forwards ending signals to them. A table of process
 * ids links ordinary code and signal handler: spawnChild enters an id, the wait functions clear
 * it, and the handler signals each id it finds. Forwarding works only once passSignalsToChildren
 * has installed the handler.
 */
#include "lab/sweep/child_processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "files/unfinished_files.h"
#include "lab/common/lab_error.h"

extern char** environ;

namespace lab {

namespace {

// A fixed table, so that the handler reads it without allocating.
constexpr int kMostChildren = 4096;
// 0 marks a free slot; a positive value is a child not yet collected by a wait.
std::atomic<int> children[kMostChildren];
volatile sig_atomic_t received = 0;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void onSignal(int number) {
    // kill may change errno, and the interrupted code may be about to read its own.
    const int savedErrno = errno;
    received = number;
    bool any = false;
    for (std::atomic<int>& child : children) {
        const int pid = child.load(std::memory_order_acquire);
        if (pid > 0) {
            ::kill(pid, number);
            any = true;
        }
    }
    // The raised signal is blocked while its handler runs, so it ends the process only when the
    // handler returns.
    if (!any) {
        files::removeUnfinished();
        ::signal(number, SIG_DFL);
        ::raise(number);
    }
    errno = savedErrno;
}

void remember(int pid) {
    for (std::atomic<int>& child : children) {
        int expected = 0;
        if (child.compare_exchange_strong(expected, pid)) {
            return;
        }
    }
}

void forget(int pid) {
    for (std::atomic<int>& child : children) {
        int expected = pid;
        if (child.compare_exchange_strong(expected, 0)) {
            return;
        }
    }
}

}  // namespace

void passSignalsToChildren() {
    for (const int number : kSignals) {
        struct sigaction current {};
        // A signal ignored from the start stays ignored, as SIGHUP does under nohup.
        if (::sigaction(number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // The others are held back too, so no second signal interrupts the handler halfway through
        // the table.
        for (const int other : kSignals) {
            sigaddset(&action.sa_mask, other);
        }
        // No SA_RESTART: a wait is interrupted, so that the caller sees the
        // signal and starts nothing more.
        ::sigaction(number, &action, nullptr);
    }
}

int receivedSignal() {
    return received;
}

void endBySignal(int signal) {
    files::removeUnfinished();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    ::_exit(128 + signal);
}

int spawnChild(const std::string& program, const std::vector<std::string>& arguments,
               int outputFd) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must stay unchanged until execve.
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // The child tells through this pipe why it could not start; a start
    // that works closes it unseen.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        throw LabError(program,
                       std::string("expected a program to start: ") + std::strerror(errno));
    }
    // Taken before the fork: if the parent dies before prctl takes effect, the child sees another
    // parent id and leaves.
    const pid_t parent = ::getpid();
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    // Blocked across the fork, so that the child runs no handler of ours.
    ::sigprocmask(SIG_BLOCK, &all, &before);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Done while signals are still blocked, so one already waiting meets the default action
        // when the mask is restored.
        for (const int number : kSignals) {
            struct sigaction current {};
            ::sigaction(number, nullptr, &current);
            if (current.sa_handler != SIG_IGN) {
                ::signal(number, SIG_DFL);
            }
        }
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        int error = 0;
        // Ends with its parent, even one killed outright.
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) {
            ::_exit(127);
        }
        const int input = ::open("/dev/null", O_RDONLY);
        if (input < 0 || ::dup2(input, STDIN_FILENO) < 0 ||
            (outputFd >= 0 &&
             (::dup2(outputFd, STDOUT_FILENO) < 0 || ::dup2(outputFd, STDERR_FILENO) < 0))) {
            error = errno;
        } else {
            ::execve(program.c_str(), argv.data(), environ);
            error = errno;
        }
        [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    // Saved before the calls below can overwrite errno.
    const int forkError = errno;
    if (pid > 0) {
        remember(pid);
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ::close(report[1]);
    if (pid < 0) {
        ::close(report[0]);
        throw LabError(program,
                       std::string("expected a program to start: ") + std::strerror(forkError));
    }
    int error = 0;
    ssize_t got = 0;
    // Our own write end had to be closed first, or this read would never see the end of the pipe.
    // No bytes means the child closed its end without a report; a whole int is its errno.
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        // Collects the failed child, so that neither a zombie nor a table entry stays behind.
        waitForChild(pid);
        throw LabError(program,
                       std::string("expected a program to start: ") + std::strerror(error));
    }
    // A signal that came before the child was known is passed on now.
    if (received != 0) {
        ::kill(pid, received);
    }
    return pid;
}

int waitForChild(int pid, rusage* usage) {
    int status = 0;
    while (::wait4(pid, &status, 0, usage) < 0) {
        if (errno != EINTR) {
            // Dropped on failure too, so the handler does not signal a number the system may give
            // to another process.
            forget(pid);
            throw LabError("zindle-lab", std::string("expected to wait for a child process: ") +
                                             std::strerror(errno));
        }
    }
    forget(pid);
    return status;
}

// Collects whichever child ends first; a later waitForChild for that same id would fail, as its
// status is already taken.
int waitForAnyChild(int& status) {
    while (true) {
        const int pid = ::wait(&status);
        if (pid > 0) {
            forget(pid);
            return pid;
        }
        if (errno != EINTR) {
            return -1;
        }
    }
}

}  // namespace lab
