#include "lab/watch/watcher_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/program_folder.h"
#include "lab/common/lab_error.h"

namespace lab {

namespace {

std::string watcherPath() {
    // The name is the build's (src/lab/CMakeLists.txt), so the two agree.
    return (files::programFolder() / ZINDLE_LAB_WATCHER).string();
}

}  // namespace

void replaceWithWatcher(int argc, char** argv) {
    const std::string watcher = watcherPath();
    std::vector<char*> arguments;
    arguments.push_back(const_cast<char*>(watcher.c_str()));
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(argv[i]);
    }
    arguments.push_back(nullptr);
    // Whatever this process buffered must not be written twice or lost.
    std::fflush(nullptr);
    execv(watcher.c_str(), arguments.data());
    const int error = errno;
    throw LabError(watcher, "expected the program that shows watch's window beside zindle-lab (" +
                                std::string(std::strerror(error)) + ")");
}

void startWatcher(const std::string& folder) {
    const std::string watcher = watcherPath();
    const std::string command = "watch";
    // Everything the child needs is made before fork: after it, only
    // async-signal-safe calls.
    std::vector<char*> arguments{const_cast<char*>(watcher.c_str()),
                                 const_cast<char*>(command.c_str()), const_cast<char*>("--"),
                                 const_cast<char*>(folder.c_str()), nullptr};
    std::fflush(nullptr);
    const pid_t middle = fork();
    if (middle < 0) {
        const int error = errno;
        throw LabError("--watch", "expected to start the watch window (" +
                                      std::string(std::strerror(error)) + ")");
    }
    if (middle == 0) {
        // The middle process ends at once, so the watcher is handed to the
        // system and never waits as this process's zombie.
        const pid_t watcherPid = fork();
        if (watcherPid == 0) {
            execv(watcher.c_str(), arguments.data());
            const char failure[] = "zindle-lab: --watch: cannot start the watch window\n";
            [[maybe_unused]] const ssize_t written =
                write(STDERR_FILENO, failure, sizeof failure - 1);
            _exit(127);
        }
        _exit(watcherPid < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace lab
