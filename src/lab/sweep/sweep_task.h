#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lab {

// This program's own path, so that every run and task of a sweep is played by
// the same build of zindle-lab that made the sweep.
std::filesystem::path labProgramPath();

// A child process (child_processes.h), started with standard input from
// /dev/null and standard output and error into `logFile` (truncated), or
// inherited when it is empty. Returns its process id; throws LabError naming
// the program when it cannot be started.
int spawnProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& logFile);

// The exit status of a process as a shell reports it: its exit code, or
// 128 + N when signal N ended it.
int shellStatus(int waitStatus);

// One run of a sweep, the unit every executor hands out (`zindle-lab
// sweep-run SWEEP N --manifest HASH`): checks that the manifest is the one
// handed out (when `manifestHash` is not empty) and that the run's options
// and configuration copy are as the sweep made them; takes the run's lock
// (its log), so that one task plays a run at a time; leaves a run that
// finished before as it is; otherwise empties the run folder (anything left
// by an earlier attempt would not be train's result), plays `zindle-lab
// train` for run `index` of the manifest in a child process with its output
// in the run's log, and records its exit status, wall and processor time
// and, when it ended well, the checksums of its files in the run's status
// file. Returns train's exit status. Throws LabError naming the file at
// fault, or the lock held.
int runSweepTask(const std::filesystem::path& sweep, int index, int threads,
                 const std::string& manifestHash);

}  // namespace lab
