/*
 * Puts a run's published state into plain sentences for a viewer. liveStatusLines appends its
 * lines in a fixed order, choosing their wording from the LiveRun and from the key of the genome
 * on the field; durationText words the elapsed time and stopReasonText the end of the run. Nothing
 * is kept between calls, so the lines follow from the arguments alone.
 */
#include "lab/watch/live_status.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lab {

namespace {

// Why a run stopped, as run.txt's stop-reason names it, in words.
std::string stopReasonText(const std::string& reason) {
    if (reason == "accepted") {
        return "a champion passed validation";
    }
    if (reason == "criterion") {
        return "the configuration's fitness criterion was met";
    }
    if (reason == "minutes") {
        return "its --minutes ran out";
    }
    if (reason == "generations") {
        return "it played all its generations";
    }
    if (reason == GONE_STOP_REASON) {
        return "its process ended before the run could finish (killed, or failed: see its output)";
    }
    // A reason not listed above is shown as it came, so it still reaches the viewer.
    return reason;
}

}  // namespace

// Rounding comes before the choice of units, so 59.6 becomes 60 and reads "1 min 0 s", never "60
// s". From an hour on the seconds are dropped: 12059 gives "3 h 20 min". A negative span counts as
// 0.
std::string durationText(double seconds) {
    const long long whole = std::llround(std::max(0.0, seconds));
    if (whole < 60) {
        return std::to_string(whole) + " s";
    }
    if (whole < 3600) {
        return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
    }
    return std::to_string(whole / 3600) + " h " + std::to_string(whole % 3600 / 60) + " min";
}

std::vector<std::string> liveStatusLines(const LiveRun& run, int playingKey) {
    std::vector<std::string> lines;
    const int generation = run.rows.empty() ? 0 : run.rows.back().generation;
    // Generations count from 0, so a run of 2000 reads "of 0-1999".
    lines.push_back("Generation " + std::to_string(generation) + " of 0-" +
                    std::to_string(run.generations - 1) + "    elapsed " +
                    durationText(run.elapsed) + "    restarts " + std::to_string(run.restarts));
    const std::string shown =
        (run.shown == ShownGenome::Champion
             ? std::string("the run's champion")
             : "the best of generation " + std::to_string(run.shownGeneration)) +
        " (genome " + std::to_string(run.shownKey) + ")";
    if (playingKey < 0) {
        lines.push_back("Loading " + shown);
    } else if (playingKey == run.shownKey) {
        lines.push_back("Playing " + shown +
                        (run.shown == ShownGenome::Champion ? ", as genom.txt hands it over" : ""));
    } else {
        lines.push_back("Playing genome " + std::to_string(playingKey) + "; from the next course " +
                        shown);
    }
    if (!run.validates) {
        lines.push_back("No validation in this run: the engine's criterion decides");
    } else if (run.championCourses == 0) {
        lines.push_back("Validation: no candidate has played a validation course yet");
    } else {
        // The branch above keeps a count of zero out of the division. One decimal can round up to
        // 100.0, as 19996 of 20000 does; the counts beside the share still show the difference.
        char share[32];
        std::snprintf(share, sizeof share, "%.1f %%",
                      100.0 * run.championSurvived / run.championCourses);
        lines.push_back("Validation: the best candidate survived " +
                        std::to_string(run.championSurvived) + " of " +
                        std::to_string(run.championCourses) + " courses (" + share + "), " +
                        (run.accepted ? "accepted" : "not accepted yet"));
    }
    lines.push_back(run.stopped ? "Training stopped: " + stopReasonText(run.stopReason)
                                : std::string("Training goes on"));
    return lines;
}

}  // namespace lab
