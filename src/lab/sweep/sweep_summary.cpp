/*
 * Works out where the runs of a sweep stand and puts it into words. readSweepState reads the
 * manifest and adds one check per run in the same order, so runs[i] and checks[i] belong together,
 * and summaryText depends on that pairing. checkSweepRun also serves runSweepTask, which calls it
 * under the run's lock to decide whether to play.
 */
#include "lab/sweep/sweep_summary.h"

#include "game/run_rules.h"
#include "lab/common/lab_error.h"
#include "lab/common/run_file_reader.h"

namespace lab {

int SweepState::count(RunProgress progress) const {
    int n = 0;
    for (const RunCheck& check : checks) {
        n += check.progress == progress ? 1 : 0;
    }
    return n;
}

RunCheck checkSweepRun(const std::filesystem::path& sweep, const SweepRun& run) {
    const std::filesystem::path folder = runFolder(sweep, run);
    RunCheck check = checkRun(statusPath(sweep, run), folder);
    // A run counts for its variant only if it trained the variant's
    // configuration.
    if (check.progress == RunProgress::Finished) {
        const RunFile runFile = RunFile::read(folder / game::RUN_FILE);
        // A mismatch throws instead of counting as not run, so runSweepTask stops before it
        // removes the status or empties the folder, and the results stay until someone removes the
        // status file.
        if (runFile.value("config-fingerprint") != run.fingerprint) {
            throw LabError(runFile.path(), "expected config-fingerprint " + run.fingerprint +
                                               " as the manifest gives for the run, got " +
                                               runFile.value("config-fingerprint") + "; remove " +
                                               statusPath(sweep, run).string() +
                                               " to run it again");
        }
    }
    return check;
}

SweepState readSweepState(const std::filesystem::path& sweep) {
    SweepState state;
    state.runs = readManifest(sweep);
    for (const SweepRun& run : state.runs) {
        // One throw ends the whole reading, so a returned state has a check for every run.
        state.checks.push_back(checkSweepRun(sweep, run));
    }
    return state;
}

std::string summaryText(const std::filesystem::path& sweep, const SweepState& state,
                        int keptBefore) {
    std::string text = "sweep " + sweep.string() + ": " + std::to_string(state.runs.size()) +
                       " runs, " + std::to_string(state.count(RunProgress::Finished)) +
                       " finished (" + std::to_string(keptBefore) + " of them before), " +
                       std::to_string(state.count(RunProgress::Failed)) + " failed, " +
                       std::to_string(state.count(RunProgress::NotRun)) + " not run\n";
    for (std::size_t i = 0; i < state.runs.size(); ++i) {
        const SweepRun& run = state.runs[i];
        // The status is read for failed runs alone, which relies on checkRun having filled it for
        // them. A run that exited with 1 gives "failed: runs/base/seed-2 (exit 1), log " and its
        // path; finished runs get no line.
        if (state.checks[i].progress == RunProgress::Failed) {
            text += "failed: " + run.folder + " (exit " +
                    std::to_string(state.checks[i].status->exitStatus) + "), log " +
                    logPath(sweep, run).string() + "\n";
        } else if (state.checks[i].progress == RunProgress::NotRun) {
            text += "not run: " + run.folder + " (log " + logPath(sweep, run).string() + ")\n";
        }
    }
    return text;
}

}  // namespace lab
