#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

// Runs the real zindle program the way a user does: a copy of the binary in a
// program folder of its own (where it finds config-params.txt) and a separate
// working folder (where it finds floor.png and leaves its results). Everything
// lives under one temporary folder that is removed afterwards.
class ProgramSandbox {
  public:
    struct Result {
        bool exited = false;  // false: killed by a signal or by the time-out
        int exitStatus = -1;
        std::string out;
        std::string err;
        double cpuSeconds = 0.0;  // user and system time of the program
    };

    // Where the program's standard output goes: a file the test reads back,
    // nowhere at all (descriptor 1 closed), or a device whose writes fail.
    enum class Output { File, Closed, Full };

    // `program`: the binary to run, by default the one this build made.
    explicit ProgramSandbox(const std::string& program = ZINDLE_PROGRAM);
    ~ProgramSandbox();
    ProgramSandbox(const ProgramSandbox&) = delete;
    ProgramSandbox& operator=(const ProgramSandbox&) = delete;

    const std::filesystem::path& programDir() const { return programDir_; }
    const std::filesystem::path& workDir() const { return workDir_; }
    std::filesystem::path programPath() const { return programDir_ / "zindle"; }

    void writeConfig(const std::string& text) const;
    void writeWorkFile(const std::string& name, const std::string& bytes) const;
    void installFloor() const;  // the project's own floor.png into the working folder
    std::string readWorkFile(const std::string& name) const;
    // What the program has written to standard output so far (File only).
    std::string outputSoFar() const;
    void setOutput(Output output) { output_ = output; }
    // Starts the program with its address space limited to `bytes` (0: no limit).
    void setMemoryLimit(std::size_t bytes) { memoryLimit_ = bytes; }
    // Names of every entry of the working folder.
    std::set<std::string> workFiles() const;

    // Starts the program with the given extra environment variables and returns at once.
    pid_t start(const std::map<std::string, std::string>& environment,
                const std::filesystem::path& workingDir = {});
    // Waits for the started program; kills it after `timeoutSeconds`.
    Result wait(int timeoutSeconds);
    // start + wait, with SDL's dummy video driver.
    Result runHeadless(int timeoutSeconds = 120);

    pid_t pid() const { return pid_; }

  private:
    std::filesystem::path root_;
    std::filesystem::path programDir_;
    std::filesystem::path workDir_;
    pid_t pid_ = -1;
    Output output_ = Output::File;
    std::size_t memoryLimit_ = 0;
};
