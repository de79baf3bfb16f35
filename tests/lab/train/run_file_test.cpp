#include "lab/train/run_file.h"

#include <gtest/gtest.h>

#include <string>

namespace lab {

namespace {

// run.txt says what simplifying the accepted champion removed and how its
// test went, after the stop reason; a run without it says nothing of it.
TEST(RunFile, StatesWhatSimplificationRemoved) {
    RunState run;
    run.seed = 5;
    run.validationCourses = 20000;
    run.solved = true;
    const game::GameConfig game;
    const std::string before = runFileText(run, game, "accepted", {});
    EXPECT_EQ(before.find("simplification"), std::string::npos) << before;

    run.simplification.verdict = Simplification::Verdict::Accepted;
    run.simplification.hiddenNodesRemoved = 13;
    run.simplification.connectionsRemoved = 21;
    run.simplification.tests = 1;
    run.simplification.test = {8512, 8512};
    const std::string text = runFileText(run, game, "accepted", {});
    EXPECT_NE(text.find("stop-reason accepted\nsimplification accepted\nremoved-hidden-nodes 13\n"
                        "removed-connections 21\nsimplification-tests 1\n"
                        "simplification-survived 8512\n"
                        "simplification-courses 8512\n"),
              std::string::npos)
        << text;
}

}  // namespace

}  // namespace lab
