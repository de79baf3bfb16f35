#include "lab/sweep/sweep_summary.h"

namespace lab {

int SweepState::count(RunProgress state) const {
    int n = 0;
    for (const RunCheck& check : checks) {
        n += check.state == state ? 1 : 0;
    }
    return n;
}

SweepState readSweepState(const std::filesystem::path& sweep) {
    SweepState state;
    state.runs = readManifest(sweep);
    for (const SweepRun& run : state.runs) {
        state.checks.push_back(checkRun(statusPath(sweep, run), sweep / run.folder));
    }
    return state;
}

std::string summaryText(const std::filesystem::path& sweep, const SweepState& state,
                        int keptBefore) {
    std::string text = "sweep " + sweep.string() + ": " + std::to_string(state.runs.size()) +
                       " runs, " + std::to_string(state.count(RunProgress::Finished)) + " finished (" +
                       std::to_string(keptBefore) + " of them before), " +
                       std::to_string(state.count(RunProgress::Failed)) + " failed, " +
                       std::to_string(state.count(RunProgress::NotRun)) + " not run\n";
    for (std::size_t i = 0; i < state.runs.size(); ++i) {
        const SweepRun& run = state.runs[i];
        if (state.checks[i].state == RunProgress::Failed) {
            text += "failed: " + run.folder + " (exit " +
                    std::to_string(state.checks[i].status->exitStatus) + "), log " +
                    logPath(sweep, run).string() + "\n";
        } else if (state.checks[i].state == RunProgress::NotRun) {
            text += "not run: " + run.folder + " (log " + logPath(sweep, run).string() + ")\n";
        }
    }
    return text;
}

}  // namespace lab
