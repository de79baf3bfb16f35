#include "lab/train/run_file.h"

#include <gtest/gtest.h>

#include <string>

#include "game/game_config.h"
#include "lab/common/run_file_reader.h"
#include "lab/train/run_state.h"
#include "support/scratch_dir.h"
#include "support/test_files.h"

namespace lab {

namespace {

// run.txt states what repeats a run whatever it found, and an interval that
// covers the one computed: rounded outwards, never a point at 0 or 1.
TEST(RunFile, StatesTheRecipeAndAnIntervalRoundedOutwards) {
    const game::GameConfig game = game::loadGameConfig(ZINDLE_CONFIG);
    RunState run;
    run.seed = 3;
    run.courses = 5;
    run.hardCourses = 2;  // hard courses play without validation too
    struct Case {
        SurvivalShare test;
        std::string interval;
    };
    const Case cases[] = {
        {{0, 1000000}, "test-interval 0.00000 0.00001\n"},
        {{1000000, 1000000}, "test-interval 0.99999 1.00000\n"},
    };
    for (const Case& c : cases) {
        const std::string text = runFileText(run, game, "generations", c.test, 40);
        EXPECT_NE(text.find(c.interval), std::string::npos) << text;
        EXPECT_NE(text.find("generation-budget 40\nhard-courses 2\n"), std::string::npos) << text;
    }
}

// run.txt says what simplifying the accepted champion removed and how its
// test went, after the stop reason; a run without it says nothing of it.
TEST(RunFile, StatesWhatSimplificationRemoved) {
    const game::GameConfig game = game::loadGameConfig(ZINDLE_CONFIG);
    RunState run;
    run.seed = 5;
    run.validationCourses = 20000;
    run.solved = true;
    const std::string before = runFileText(run, game, "accepted", {}, 2000);
    EXPECT_EQ(before.find("simplification"), std::string::npos) << before;

    run.simplification.verdict = Simplification::Verdict::Accepted;
    run.simplification.hiddenNodesRemoved = 13;
    run.simplification.connectionsRemoved = 21;
    run.simplification.tests = 1;
    run.simplification.test = {8512, 8512};
    const std::string text = runFileText(run, game, "accepted", {}, 2000);
    EXPECT_NE(text.find("stop-reason accepted\nsimplification accepted\nremoved-hidden-nodes 13\n"
                        "removed-connections 21\nsimplification-tests 1\n"
                        "simplification-survived 8512\n"
                        "simplification-courses 8512\n"),
              std::string::npos)
        << text;
}

// What simplification did is an outcome of the run, as its test's count is:
// runs of one recipe, one accepted and simplified and one that used its
// generations, are one recipe to compare, and another test budget is not.
TEST(RunFile, SimplificationIsAnOutcomeNotARecipe) {
    const game::GameConfig game = game::loadGameConfig(ZINDLE_CONFIG);
    RunState run;
    run.seed = 5;
    run.validationCourses = 20000;
    run.candidates = 5;
    RunState accepted = run;
    accepted.seed = 6;
    accepted.played = 300;
    accepted.solved = true;
    accepted.champion = {7584, 7584};
    accepted.simplification.verdict = Simplification::Verdict::Refused;
    accepted.simplification.hiddenNodesRemoved = 2;
    accepted.simplification.connectionsRemoved = 3;
    accepted.simplification.tests = 3;
    accepted.simplification.test = {90, 96};
    ScratchDir scratch;
    const auto recipeOf = [&scratch](const std::string& name, const std::string& text) {
        writeFile(scratch.file(name), text);
        return RunFile::read(scratch.file(name)).recipe();
    };
    const std::string used = recipeOf(
        "used.txt", runFileText(run, game, "generations", SurvivalShare{99990, 100000}, 2000));
    const std::string simplified =
        recipeOf("simplified.txt",
                 runFileText(accepted, game, "accepted", SurvivalShare{99967, 100000}, 2000));
    EXPECT_EQ(simplified, used);
    EXPECT_NE(recipeOf("fewer.txt",
                       runFileText(run, game, "generations", SurvivalShare{999, 1000}, 2000)),
              used);
}

}  // namespace

}  // namespace lab
