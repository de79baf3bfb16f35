#include "lab/train/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace lab {

namespace {

std::vector<std::string> longRun(const ChampionValidation::Record* champion) {
    return ProgressLine::fields(59, 1000, champion, 1234.56, 234.5, 12, 3139.4, 52.3);
}

// A terminal line that wraps leaves a fragment on the screen at every
// rewrite: whatever the width, the line stays shorter than it, and is cut
// between fields where it can be.
TEST(ProgressLine, FitsTheTerminalWidth) {
    const ChampionValidation::Record record{291, 300};
    const std::vector<std::string> fields = longRun(&record);
    const std::string whole = ProgressLine::fitted(fields, 0);
    for (const int width : {20, 40, 60, 80, 100, 132}) {
        const std::string line = ProgressLine::fitted(fields, width);
        EXPECT_LT(static_cast<int>(line.size()), width) << line;
        EXPECT_EQ(whole.rfind(line, 0), 0u) << line;
        if (width >= 40) {
            // Cut after a whole field, never inside one.
            EXPECT_TRUE(line.size() == whole.size() || whole.compare(line.size(), 2, "  ") == 0)
                << line;
        }
    }
    EXPECT_EQ(ProgressLine::fitted(fields, 1000), whole);
}

// What is left is told as what it is: at most so many generations (a run
// may be solved sooner) and their time if each is as slow as the latest,
// not a single figure that a run slowing down as it learns would overrun.
TEST(ProgressLine, SaysWhatItsEstimateAssumes) {
    const std::string line = ProgressLine::fitted(longRun(nullptr), 0);
    EXPECT_NE(line.find("generation 59 of 0-999"), std::string::npos) << line;
    EXPECT_NE(line.find("940 more generations at most, 49162 s at the latest one's pace"),
              std::string::npos)
        << line;
    const std::string last =
        ProgressLine::fitted(ProgressLine::fields(999, 1000, nullptr, 1, 1, 1, 10, 1), 0);
    EXPECT_EQ(last.find("more generation"), std::string::npos) << last;
    const std::string nextToLast =
        ProgressLine::fitted(ProgressLine::fields(998, 1000, nullptr, 1, 1, 1, 10, 1), 0);
    EXPECT_NE(nextToLast.find("1 more generation at most"), std::string::npos) << nextToLast;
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
