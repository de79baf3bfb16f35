/*
 * Pins down how a fitness is written in the status line: exact forms first, then rounding, then
 * the long sums that real play produces.
 */
#include "display/fitness_text.h"

#include <gtest/gtest.h>

namespace display {

namespace {

TEST(FitnessText, MatchesTheStatusLineForm) {
    struct Case {
        double fitness;
        const char* text;
    };
    // Zero of either sign is a bare "0". Other values keep at least one decimal and drop a second
    // one that is zero.
    for (const Case c :
         {Case{0, "0"}, Case{-0.0, "0"}, Case{0.01, "0.01"}, Case{0.10, "0.1"}, Case{0.11, "0.11"},
          Case{0.50, "0.5"}, Case{1.00, "1.0"}, Case{2.05, "2.05"}, Case{12.30, "12.3"},
          Case{12.34, "12.34"}, Case{100.00, "100.0"}, Case{1234.56, "1234.56"}}) {
        EXPECT_EQ(fitnessText(c.fitness), c.text) << c.fitness;
    }
}

TEST(FitnessText, RoundsToHundredthsBeforeWriting) {
    struct Case {
        double fitness;
        const char* text;
    };
    // 0.001 rounds to zero yet reads "0.0": the bare "0" is left to a fitness that is zero before
    // rounding.
    for (const Case c : {Case{0.1 + 0.2, "0.3"}, Case{2.0499999, "2.05"}, Case{0.999999, "1.0"},
                         Case{1.004, "1.0"}, Case{1.006, "1.01"}, Case{19.995000001, "20.0"},
                         Case{0.001, "0.0"}}) {
        EXPECT_EQ(fitnessText(c.fitness), c.text) << c.fitness;
    }
}

// The score is a running sum of game::FITNESS_PER_FRAME; n frames must read as n
// hundredths, whatever error the sum has gathered.
TEST(FitnessText, RunningSumsOfHundredthsReadAsTheirFrameCount) {
    double fitness = 0;
    for (int frames = 1; frames <= 20000; ++frames) {
        fitness += 0.01;
        const int hundredths = frames % 100;
        // Built from whole numbers, free of rounding error: frame 205 gives "2.05", frame 110
        // gives "1.1" and frame 200 gives "2.0".
        std::string expected = std::to_string(frames / 100) + '.' + char('0' + hundredths / 10);
        if (hundredths % 10 != 0) {
            expected += char('0' + hundredths % 10);
        }
        ASSERT_EQ(fitnessText(fitness), expected) << frames << " frames";
    }
}

}  // namespace

}  // namespace display
