/*
 * Checks how the frames played on each course are summed up as a ChampionScore. One parameterized
 * test compares each figure with values worked out by hand. The longer lists are given out of
 * order, so the median and the percentile come out right only if ranks are taken from sorted
 * frames.
 */
#include "lab/score/champion_score.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace lab {

namespace {

struct SummaryCase {
    const char* name;
    std::vector<long> frames;
    // A course counts as survived when its frames reach the cap: with a cap of 100, the frames
    // 100, 39, 100 and 50 hold two survivors.
    long cap;
    int survived;
    double median;
    double percentile10;
    double mean;
};

// Googletest prints a failing parameter through this operator; without it the case would appear as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const SummaryCase& c) {
    return out << c.name;
}

class ScoreSummary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(ScoreSummary, CountsSurvivorsAndTakesMedianPercentileAndMean) {
    const SummaryCase c = GetParam();
    const ChampionScore score = summariseScore(c.frames, c.cap);
    EXPECT_EQ(score.courses, static_cast<int>(c.frames.size()));
    EXPECT_EQ(score.survived, c.survived);
    // The casts prevent integer division, which would turn 2 survivors of 4 into 0 instead of 0.5.
    EXPECT_DOUBLE_EQ(score.survivedShare,
                     static_cast<double>(c.survived) / static_cast<double>(c.frames.size()));
    EXPECT_DOUBLE_EQ(score.medianFrames, c.median);
    EXPECT_DOUBLE_EQ(score.percentile10, c.percentile10);
    EXPECT_DOUBLE_EQ(score.meanFrames, c.mean);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ScoreSummary,
    ::testing::Values(
        SummaryCase{"one_course", {39}, 100, 0, 39, 39, 39},
        // Sorted 39 50 100 100: median between 50 and 100; first rank is
        // ceil(4 / 10) = 1.
        SummaryCase{"even_count_two_at_the_cap", {100, 39, 100, 50}, 100, 2, 75, 39, 72.25},
        // Eleven courses: ceil(11 / 10) = 2nd shortest; median the 6th.
        SummaryCase{"eleven_courses",
                    {500, 40, 300, 90, 70, 1000, 60, 80, 200, 400, 100},
                    1000,
                    1,
                    100,
                    60,
                    2840.0 / 11.0},
        // Twenty courses 1 .. 20: the 2nd shortest, median 10.5.
        SummaryCase{"twenty_courses",
                    {20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
                    20,
                    1,
                    10.5,
                    2,
                    10.5}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace lab
