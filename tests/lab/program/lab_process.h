#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace lab {

// zindle-lab started as a separate process, its output caught in files.
struct LabRun {
    bool exited = false;  // false: ended by a signal or killed at the time-out
    int status = -1;
    std::string out;
    std::string err;
};

// How the process is started, where it differs from the usual.
struct LabSetup {
    enum class Output {
        File,    // caught in a file
        Full,    // /dev/full: every write fails, as on a full disk
        Closed,  // no standard output at all
    };
    Output output = Output::File;
    // Environment variables taken away (SDL_VIDEODRIVER, DISPLAY, ...).
    std::vector<std::string> unset;
    // Environment variables set, after those taken away (DISPLAY=:99, ...).
    std::vector<std::pair<std::string, std::string>> set;
    // The largest file the process may write, in bytes (0: no limit); a
    // write beyond it fails as on a full disk.
    long fileSizeLimit = 0;
    // The program to start, where not the built zindle-lab (a copy of it).
    std::string program;
};

class LabProcess {
  public:
    // Starts zindle-lab with `args` in `workDir`, SDL's dummy drivers set.
    LabProcess(const std::vector<std::string>& args, const std::string& workDir,
               const LabSetup& setup = {});
    ~LabProcess();
    LabProcess(const LabProcess&) = delete;
    LabProcess& operator=(const LabProcess&) = delete;

    void signal(int number) const;
    // Whether it has not ended yet (an ended process is reaped by wait()).
    bool running() const;
    // Waits for the end; kills the process after `timeoutSeconds`.
    LabRun wait(int timeoutSeconds);

  private:
    pid_t pid_ = -1;
    std::string outFile_;
    std::string errFile_;
};

// Start and wait in one.
LabRun runLab(const std::vector<std::string>& args, const std::string& workDir,
              int timeoutSeconds = 120);
LabRun runLab(const std::vector<std::string>& args, const std::string& workDir,
              const LabSetup& setup, int timeoutSeconds = 120);

}  // namespace lab
