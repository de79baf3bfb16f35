/*
 * Checks the wording a watcher is shown for the state of a run. Hand-built LiveRun values and the
 * key of the genome now playing go into liveStatusLines, and each expected phrase has to turn up
 * in some line, whatever the order of the lines.
 */
#include "lab/watch/live_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lab {

namespace {

// A phrase has to lie within one line; text split over two lines is not found.
bool anyHas(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The window says which genome plays (the generation's best, a newer one
// to come, or the champion), how validation stands and why the run stopped.
TEST(LiveStatus, SaysWhichGenomePlaysHowValidationStandsAndWhyTheRunStopped) {
    // The numbers behind the phrases: 725 seconds are 12 min 5 s, and 291 of 300 is 97.0 %. The
    // playing key is set against shownKey 880: equal, different (17), or none yet (-1).
    LiveRun run;
    run.generations = 2000;
    run.elapsed = 725;
    run.restarts = 2;
    run.validates = true;
    run.championSurvived = 291;
    run.championCourses = 300;
    run.shownKey = 880;
    run.shownGeneration = 59;
    run.rows = {{58, 1, 1, {}}, {59, 2, 1, {}}};
    struct Case {
        const char* name;
        LiveRun run;
        int playing;
        std::vector<std::string> says;
    };
    // Copied once the base run is filled in, as later changes to it would not reach the copies.
    LiveRun stopped = run;
    stopped.stopped = true;
    stopped.stopReason = "accepted";
    stopped.accepted = true;
    stopped.shown = ShownGenome::Champion;
    LiveRun unvalidated = run;
    unvalidated.validates = false;
    unvalidated.stopped = true;
    unvalidated.stopReason = "generations";
    const std::vector<Case> cases = {
        {"going on",
         run,
         880,
         {"Generation 59 of 0-1999", "elapsed 12 min 5 s", "restarts 2",
          "Playing the best of generation 59 (genome 880)",
          "survived 291 of 300 courses (97.0 %), not accepted yet", "Training goes on"}},
        {"a newer genome",
         run,
         17,
         {"Playing genome 17; from the next course the best of generation 59 (genome 880)"}},
        {"nothing yet", run, -1, {"Loading the best of generation 59"}},
        {"accepted",
         stopped,
         880,
         {"Playing the run's champion (genome 880), as genom.txt hands it over", "accepted",
          "Training stopped: a champion passed validation"}},
        {"unvalidated",
         unvalidated,
         880,
         {"No validation", "Training stopped: it played all its generations"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = liveStatusLines(c.run, c.playing);
        for (const std::string& part : c.says) {
            EXPECT_TRUE(anyHas(lines, part)) << c.name << " lacks " << part;
        }
    }
    // The fraction of a second is dropped, and 12000 is 3 × 3600 + 20 × 60.
    EXPECT_EQ(durationText(42.4), "42 s");
    EXPECT_EQ(durationText(12000), "3 h 20 min");
}

}  // namespace

}  // namespace lab
