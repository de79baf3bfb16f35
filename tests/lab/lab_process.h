#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// zindle-lab started as a separate process, its output caught in files.
struct LabRun {
    bool exited = false;  // false: ended by a signal or killed at the time-out
    int status = -1;
    std::string out;
    std::string err;
};

class LabProcess {
  public:
    // Starts zindle-lab with `args` in `workDir`, SDL's dummy drivers set.
    LabProcess(const std::vector<std::string>& args, const std::string& workDir);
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
