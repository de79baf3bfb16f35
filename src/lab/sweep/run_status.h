#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lab {

// What the sweep recorded of one run when it ended, in the sweep's status
// folder (never in the run folder, which holds train's files alone).
struct RunStatus {
    int exitStatus = 0;  // train's exit status; 128 + N when signal N ended it
    double wallSeconds = 0.0;
    double processorSeconds = 0.0;  // user and system time of train, all its threads
    // Of a run that ended well: every file of its folder with its FNV-1a
    // hash, by name, so that a folder edited afterwards is noticed.
    std::vector<std::pair<std::string, std::string>> files;
};

// Every regular file of `folder` (names starting with '.' aside: locks and
// the like belong to no result) with the 16 hex digits of its FNV-1a hash,
// by name.
std::vector<std::pair<std::string, std::string>> folderChecksums(
    const std::filesystem::path& folder);

// The status file's text, ending in a checksum line so that an edit is
// noticed, and its reader. Throws text::LineError naming `path` and line.
std::string statusText(const RunStatus& status);
RunStatus readStatus(const std::string& text, const std::string& path);

// Where a run stands, from its status file and its folder.
enum class RunProgress {
    NotRun,    // no status: never run, or still running
    Failed,    // ended with a non-zero status
    Finished,  // ended well, its files as they were then
};

struct RunCheck {
    RunProgress progress = RunProgress::NotRun;
    std::optional<RunStatus> status;
};

// Reads the status at `statusFile` and, for a finished run, checks the files
// of `runFolder` against it. Throws LabError naming the first file changed,
// missing or added after the run finished, and the status file when it is
// not one the sweep wrote.
RunCheck checkRun(const std::filesystem::path& statusFile, const std::filesystem::path& runFolder);

}  // namespace lab
