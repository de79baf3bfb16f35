#include "lab/train/progress_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace lab {

namespace {

// A long run late on, with large numbers everywhere: the widest line the
// fields make.
std::vector<ProgressField> longRun(const ChampionValidation::Record* champion) {
    return ProgressLine::fields(1234, 2000, champion, 12345.67, 2345.6, 12, 3139.4, 64.3);
}

bool has(const std::string& line, const std::string& part) {
    return line.find(part) != std::string::npos;
}

// What a user waiting on the run wants comes first: at 80 columns the
// generation, the champion, the time so far and the estimate are all there;
// narrower, the fitness figures go first, then the time so far and the
// champion, and the generation and the estimate stay longest. The line
// stays shorter than the terminal, whose last column would wrap it.
TEST(ProgressLine, LessWantedFieldsGoFirst) {
    const ChampionValidation::Record record{970, 1000};
    struct Case {
        int width;
        std::vector<std::string> shown;
        std::vector<std::string> left;
    };
    const std::vector<Case> cases = {
        {0,
         {"generation 1234/1999", "champion 97.0 % of 1000", "elapsed 52m19s", "max 13h39m more",
          "best 12345.67", "mean 2345.60", "species 12"},
         {}},
        {132,
         {"generation 1234/1999", "champion 97.0 % of 1000", "elapsed 52m19s", "max 13h39m more",
          "best 12345.67", "mean 2345.60", "species 12"},
         {}},
        {100, {"generation", "champion", "elapsed", "max", "best"}, {"mean", "species"}},
        {80, {"generation", "champion", "elapsed", "max"}, {"best", "mean", "species"}},
        {70, {"generation", "champion", "max"}, {"elapsed", "best"}},
        {60, {"generation", "max"}, {"champion", "elapsed"}},
        {40, {"generation", "max"}, {"champion", "elapsed"}},
        {21, {"generation 1234/1999"}, {"max"}},
        {12, {"generation "}, {"1234"}},
    };
    for (const Case& c : cases) {
        const std::string line = ProgressLine::fitted(longRun(&record), c.width);
        if (c.width > 0) {
            EXPECT_LT(static_cast<int>(line.size()), c.width) << line;
        }
        for (const std::string& part : c.shown) {
            EXPECT_TRUE(has(line, part)) << c.width << ": " << line << " lacks " << part;
        }
        for (const std::string& part : c.left) {
            EXPECT_FALSE(has(line, part)) << c.width << ": " << line << " has " << part;
        }
    }
    // Without validation there is no champion to show, and the fitness
    // takes its room.
    const std::string unvalidated = ProgressLine::fitted(longRun(nullptr), 80);
    EXPECT_FALSE(has(unvalidated, "champion")) << unvalidated;
    EXPECT_TRUE(has(unvalidated, "best 12345.67")) << unvalidated;
}

// The estimate is what is left at most: none on the last generation, the
// generations after this one at the pace otherwise.
TEST(ProgressLine, EstimatesTheGenerationsLeftAtThePace) {
    struct Case {
        int generation;
        int total;
        double pace;
        const char* estimate;  // nullptr: none
    };
    for (const Case& c : {Case{0, 2, 1.0, "max 1.0s more"}, Case{0, 100, 0.5, "max 50s more"},
                          Case{10, 100, 2.0, "max 2m58s more"}, Case{99, 100, 2.0, nullptr},
                          Case{0, 2000, 20.0, "max 11h06m more"}}) {
        const std::string line = ProgressLine::fitted(
            ProgressLine::fields(c.generation, c.total, nullptr, 1, 1, 1, 10, c.pace), 0);
        if (c.estimate == nullptr) {
            EXPECT_FALSE(has(line, "more")) << line;
        } else {
            EXPECT_TRUE(has(line, c.estimate)) << line << " lacks " << c.estimate;
        }
    }
}

// Generation times as runs have them: steady, a slow generation now and
// then (a long validation), a run that slows for good, one that speeds up.
// The estimate never moves by a factor of 2.5 between two generations; at a
// steady pace it is exactly that pace, so the run ends within it; a run that
// slows for good is followed within a few generations.
TEST(GenerationPace, MovesSmoothlyAndFollowsTheRun) {
    struct Case {
        const char* name;
        std::vector<double> seconds;
        double settlesAt;  // the pace after the last generation, within 10 %
    };
    const std::vector<Case> cases = {
        {"steady", std::vector<double>(20, 0.3), 0.3},
        {"one slow generation",
         {0.3, 0.3, 0.3, 30.0, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3,
          0.3, 0.3, 0.3, 0.3,  0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3},
         0.3},
        {"slows for good",
         {0.1, 0.1, 0.1, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0,
          1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0},
         1.0},
        {"speeds up",
         {5.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0,
          1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0},
         1.0},
        {"first generation fast",
         {0.01, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0,
          2.0,  2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0},
         2.0},
    };
    constexpr int total = 1000;
    for (const Case& c : cases) {
        GenerationPace pace;
        double before = 0.0;
        for (std::size_t g = 0; g < c.seconds.size(); ++g) {
            pace.took(c.seconds[g]);
            const double estimate = pace.secondsPerGeneration() * (total - 1 - static_cast<int>(g));
            if (g > 0) {
                EXPECT_LT(estimate, 2.5 * before) << c.name << ", generation " << g;
                EXPECT_GT(estimate, before / 2.5) << c.name << ", generation " << g;
            }
            before = estimate;
        }
        EXPECT_NEAR(pace.secondsPerGeneration(), c.settlesAt, 0.1 * c.settlesAt) << c.name;
    }
    GenerationPace steady;
    for (int g = 0; g < 5; ++g) {
        steady.took(0.7);
    }
    EXPECT_DOUBLE_EQ(steady.secondsPerGeneration(), 0.7);
}

TEST(ProgressLine, DurationsFitSevenColumns) {
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case& c :
         {Case{0.0, "0.0s"}, Case{9.44, "9.4s"}, Case{42.4, "42s"}, Case{3139.4, "52m19s"},
          Case{49162.0, "13h39m"}, Case{3599999.0, "999h59m"}}) {
        EXPECT_EQ(compactDuration(c.seconds), c.text) << c.seconds;
    }
}

// A progress line that cannot be written stops the run.
TEST(ProgressLine, LostOutputIsAFailure) {
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    EXPECT_THROW(checkProgressOutput(out), std::runtime_error);
    std::ostringstream fine;
    EXPECT_NO_THROW(checkProgressOutput(fine));
}

}  // namespace

}  // namespace lab
