/*
 * Checks the text form of a run's live state in both directions. Variants of one sample are
 * written and parsed back, then the sample's text is cut and edited to see that the parser refuses
 * it at the right line. The edits search for literal pieces of that text, so the sample and the
 * list of edits have to change together.
 */
#include "lab/common/live_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/line_error.h"

namespace lab {

namespace {

LiveRun sample() {
    LiveRun run;
    run.generations = 2000;
    run.restarts = 1;
    run.validates = true;
    run.championSurvived = 291;
    run.championCourses = 300;
    run.shown = ShownGenome::GenerationBest;
    run.shownKey = 26452;
    run.shownGeneration = 2;
    run.rows = {
        {0, 1.5, 0.25, {{1, 300}}}, {1, 10.125, 2.5, {{1, 150}, {4, 150}}}, {2, 3e4, 1e-3, {}}};
    return run;
}

// What the run writes, a watcher reads back as it was, whatever the state.
TEST(LiveRun, ReadsBackWhatWasWritten) {
    LiveRun stopped = sample();
    stopped.stopped = true;
    stopped.stopReason = "accepted";
    stopped.accepted = true;
    stopped.shown = ShownGenome::Champion;
    LiveRun unvalidated = sample();
    unvalidated.validates = false;
    unvalidated.championSurvived = 0;
    unvalidated.championCourses = 0;
    LiveRun empty;
    for (const LiveRun& run : {sample(), stopped, unvalidated, empty}) {
        const std::string text = liveRunText(run);
        const LiveRun back = parseLiveRun(text, "live.txt");
        // Equal text covers what the writer puts out but would miss a field it drops, so the
        // checks below compare with the original run.
        EXPECT_EQ(liveRunText(back), text);
        EXPECT_EQ(back.rows.size(), run.rows.size());
        EXPECT_EQ(back.stopped, run.stopped);
        EXPECT_EQ(back.shownKey, run.shownKey);
    }
}

// A file cut anywhere, or changed by hand, is refused naming its line:
// never taken for a shorter run.
TEST(LiveRun, RefusesACutOrWrongFileNamingTheLine) {
    const std::string whole = liveRunText(sample());
    // Only the last line's end may go: the text is whole without it.
    for (std::size_t cut = 0; cut + 1 < whole.size(); ++cut) {
        EXPECT_THROW(parseLiveRun(whole.substr(0, cut), "live.txt"), text::LineError) << cut;
    }
    struct Case {
        std::string from, to;
        int line;
    };
    for (const Case& c : std::vector<Case>{
             {"zindle-lab live 1", "zindle-lab live 2", 1},
             {"validation 291 300 open", "validation 301 300 open", 4},
             {"validation 291 300 open", "validation 291 300 maybe", 4},
             {"shown generation-best", "shown someone", 5},
             {"state running", "state stopped", 6},
             {"rows 3", "rows 4", 11},
             {"row 1 10.125", "row 0 10.125", 9},
             {"1:150 4:150", "4:150 1:150", 9},
             {"1:150 4:150", "1:-150 4:150", 9},
             {"end\n", "end\nmore\n", 12},
         }) {
        std::string text = whole;
        const std::size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        try {
            parseLiveRun(text, "live.txt");
            ADD_FAILURE() << "accepted " << c.to;
        } catch (const text::LineError& error) {
            EXPECT_EQ(error.line(), c.line) << c.to << ": " << error.what();
            // rfind from position 0 can match only at the very start, so the message has to begin
            // with the file name and line.
            EXPECT_EQ(std::string(error.what()).rfind("live.txt: line ", 0), 0u) << error.what();
        }
    }
}

}  // namespace

}  // namespace lab
