#include "lab/train/run_file.h"

#include <gtest/gtest.h>

#include <string>

#include "game/game_config.h"
#include "lab/train/run_state.h"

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

}  // namespace

}  // namespace lab
