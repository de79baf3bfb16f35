#pragma once

#include <sys/resource.h>

#include <string>
#include <vector>

namespace lab {

// The children a sweep command starts (sweep-run tasks, train, a scheduler's
// client), started so that none outlives the command unnoticed: each is
// told to end (SIGTERM) when the command itself ends, however it ends
// (SIGKILL included), and a signal the command receives while children are
// playing is passed on to them; the command then waits for them and ends
// as the signal asks. A run interrupted that way records no status and is
// played again by the next sweep.

// From now on SIGINT, SIGTERM, SIGHUP and SIGQUIT are passed on to the
// children started by spawnChild; with none playing the process removes
// its unfinished files and ends by the signal at once. Call before
// files::removeUnfinishedOnSignalOrExit, which then leaves these alone.
void passSignalsToChildren();

// The signal received since passSignalsToChildren, or 0.
int receivedSignal();

// Removes the unfinished files and ends the process by `signal`.
[[noreturn]] void endBySignal(int signal);

// Starts `program` with `arguments`, standard input from /dev/null and
// standard output and error into `outputFd` (inherited when -1), and
// returns its process id. Throws LabError naming the program when it
// cannot be started.
int spawnChild(const std::string& program, const std::vector<std::string>& arguments, int outputFd);

// Waits for child `pid`, through interruptions by signals; returns the raw
// wait status. `usage` receives its processor time when given.
int waitForChild(int pid, rusage* usage = nullptr);

// Waits for any child; returns its process id and puts its raw wait status
// in `status`, or returns -1 when there is none left.
int waitForAnyChild(int& status);

}  // namespace lab
