#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "lab/common/lab_error.h"
#include "lab/train/lab_training.h"
#include "support/lab_files.h"
#include "support/scratch_dir.h"
#include "text/checksum_line.h"

namespace lab {

namespace fs = std::filesystem;

namespace {

constexpr int TEST_COURSES = 1000;

TrainSettings settingsFor(const std::string& out, int generations) {
    TrainSettings settings;
    settings.configPath = ZINDLE_CONFIG;
    settings.generations = generations;
    settings.seed = 42;
    settings.outDir = out;
    settings.maxFrames = 3000;
    // Far fewer than a validating run's default, which is made to state a
    // good champion's share closely and costs seconds.
    settings.testCourses = TEST_COURSES;
    return settings;
}

TrainOutcome train(const TrainSettings& settings) {
    std::ostringstream progress;
    return runTraining(settings, progress, false);
}

TEST(LabTraining, SameSeedGivesTheSameFilesWhateverTheNumberOfThreads) {
    ScratchDir scratch;
    std::string first;
    for (const int threads : {1, 2, 3}) {
        const std::string out = scratch.file("t" + std::to_string(threads));
        fs::create_directories(out);
        TrainSettings settings = settingsFor(out, 6);
        settings.threads = threads;
        settings.courses = 2;
        train(settings);
        const std::string results = resultsIn(out);
        if (first.empty()) {
            first = results;
        } else {
            EXPECT_EQ(results, first) << "on " << threads << " threads";
        }
    }
    // And the seed matters: another gives another run.
    const std::string other = scratch.file("other");
    fs::create_directories(other);
    TrainSettings settings = settingsFor(other, 6);
    settings.seed = 43;
    settings.courses = 2;
    train(settings);
    EXPECT_NE(readFile(fs::path(other) / "genom.txt"), readFile(scratch.file("t1/genom.txt")));
}

TEST(LabTraining, WithoutASeedPrintsAndRecordsTheOneDrawnSoTheRunCanBeRepeated) {
    ScratchDir scratch;
    fs::create_directories(scratch.file("a"));
    fs::create_directories(scratch.file("b"));
    TrainSettings settings = settingsFor(scratch.file("a"), 3);
    settings.seed.reset();
    std::ostringstream progress;
    const TrainOutcome outcome = runTraining(settings, progress, false);
    EXPECT_NE(progress.str().find("seed " + std::to_string(outcome.seed) + "\n"),
              std::string::npos);
    EXPECT_EQ(
        readFile(scratch.file("a/run.txt")).rfind("seed " + std::to_string(outcome.seed) + "\n", 0),
        0u);

    TrainSettings again = settingsFor(scratch.file("b"), 3);
    again.seed = outcome.seed;
    train(again);
    EXPECT_EQ(resultsIn(scratch.file("b")), resultsIn(scratch.file("a")));
}

struct ResumeCase {
    const char* name;
    int stopAfter;  // the interrupted run's generations, a checkpoint at its end
    int total;
    int courses;
    int validation;  // validation courses: the champion goes into the checkpoint
};

std::ostream& operator<<(std::ostream& out, const ResumeCase& c) {
    return out << c.name;
}

class ResumedRun : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(ResumedRun, LeavesTheSameFilesAsARunThatNeverStopped) {
    const ResumeCase c = GetParam();
    ScratchDir scratch;
    for (const char* dir : {"whole", "stopped", "resumed"}) {
        fs::create_directories(scratch.file(dir));
    }
    TrainSettings whole = settingsFor(scratch.file("whole"), c.total);
    whole.courses = c.courses;
    whole.validationCourses = c.validation;
    train(whole);

    TrainSettings stopped = settingsFor(scratch.file("stopped"), c.stopAfter);
    stopped.courses = c.courses;
    stopped.validationCourses = c.validation;
    stopped.checkpointEvery = c.stopAfter;
    train(stopped);

    TrainSettings resumed;
    resumed.configPath = ZINDLE_CONFIG;
    resumed.generations = c.total;
    resumed.outDir = scratch.file("resumed");
    resumed.resumeFile = scratch.file("stopped/checkpoint.txt");
    resumed.threads = 1;
    resumed.testCourses = TEST_COURSES;
    const TrainOutcome outcome = train(resumed);
    EXPECT_EQ(outcome.played, c.total);
    EXPECT_EQ(resultsIn(scratch.file("resumed")), resultsIn(scratch.file("whole")));
}

INSTANTIATE_TEST_SUITE_P(Checkpoints, ResumedRun,
                         ::testing::Values(ResumeCase{"after_the_first", 1, 4, 1, 0},
                                           ResumeCase{"midway_two_courses", 3, 7, 2, 0},
                                           ResumeCase{"nothing_left_to_play", 4, 4, 1, 0},
                                           ResumeCase{"validating_midway", 2, 5, 2, 16},
                                           ResumeCase{"validating_at_the_end", 3, 3, 1, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

// A run that validates records its champion's validation in run.txt, and
// one whose candidates may play too few courses for the test to accept any
// plays every generation and says so; either way the champion is stated on
// its test courses.
TEST(LabTraining, ValidatingRunRecordsItsChampionAndWhyItStopped) {
    ScratchDir scratch;
    fs::create_directories(scratch.file("v"));
    TrainSettings settings = settingsFor(scratch.file("v"), 12);
    settings.courses = 2;
    settings.validationCourses = 4;  // far below the 7,555 courses an acceptance needs
    settings.testCourses = 50;
    const TrainOutcome outcome = train(settings);
    const std::string run = readFile(scratch.file("v/run.txt"));
    EXPECT_FALSE(outcome.solved);
    EXPECT_EQ(outcome.played, 12);
    EXPECT_STREQ(outcome.stopReason, "generations");
    EXPECT_NE(run.find("validation-courses 4\n"), std::string::npos) << run;
    EXPECT_NE(run.find("solved no\nconfig-fingerprint"), std::string::npos) << run;
    EXPECT_NE(run.find("stop-reason generations\n"), std::string::npos) << run;
    const auto at = run.find("champion-courses ");
    ASSERT_NE(at, std::string::npos) << run;
    const int courses = std::stoi(run.substr(at + 17));
    EXPECT_GE(courses, 1) << run;
    EXPECT_LE(courses, 4) << run;
    EXPECT_EQ(outcome.test.courses, 50);
    EXPECT_NE(run.find("test-courses 50\ntest-survived " + std::to_string(outcome.test.survived) +
                       "\ntest-interval "),
              std::string::npos)
        << run;
}

// The state of `checkpoint` in the first format, when every candidate
// played one fixed set of validation courses: the champion's record as
// survived of a fixed set, none of the lines the second format added. With
// `everySurvived` the set is as long as the champion's record and the run
// says "solved 1", as that format did of a champion that survived it all;
// otherwise one course longer, so that the record is not every course.
std::string firstFormatOf(const std::string& checkpoint, bool everySurvived) {
    std::istringstream lines(checkpoint);
    std::string first;
    std::string line;
    bool inChampion = false;
    while (std::getline(lines, line)) {
        if (line == "zindle-lab checkpoint 2") {
            line = "zindle-lab checkpoint 1";
        } else if (everySurvived && line.rfind("solved ", 0) == 0) {
            line = "solved 1";
        } else if (line.rfind("validation ", 0) == 0) {
            std::istringstream words(line);
            std::string key;
            int most = 0, candidates = 0, survived = 0, played = 0;
            words >> key >> most >> candidates >> survived >> played;
            line = "validation " + std::to_string(everySurvived ? played : played + 1) + " " +
                   std::to_string(candidates) + " " +
                   std::to_string(everySurvived ? played : survived);
            inChampion = true;
        } else if (line.rfind("validation-random ", 0) == 0 || line.rfind("tried ", 0) == 0) {
            continue;
        } else if (line.rfind("hard-per-generation ", 0) == 0 || line.rfind("checksum ", 0) == 0) {
            inChampion = false;
            continue;
        } else if (!inChampion &&
                   (line.rfind("restart ", 0) == 0 || line.rfind("hard-courses ", 0) == 0 ||
                    line.rfind("course ", 0) == 0)) {
            continue;
        }
        first += line + "\n";
    }
    return first + text::checksumLine(first);
}

class FirstFormat : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(scratch_.file("stopped"));
        fs::create_directories(scratch_.file("resumed"));
        TrainSettings stopped = settingsFor(scratch_.file("stopped"), 3);
        stopped.courses = 2;
        stopped.validationCourses = 16;
        stopped.checkpointEvery = 3;
        stopped.testCourses = 0;
        train(stopped);
    }
    TrainOutcome resume(bool everySurvived) {
        const std::string file = scratch_.file("first-format.txt");
        writeFile(file,
                  firstFormatOf(readFile(scratch_.file("stopped/checkpoint.txt")), everySurvived));
        TrainSettings resumed;
        resumed.configPath = ZINDLE_CONFIG;
        resumed.generations = 5;
        resumed.outDir = scratch_.file("resumed");
        resumed.resumeFile = file;
        resumed.testCourses = 20;
        return train(resumed);
    }
    ScratchDir scratch_;
};

// A checkpoint of the first format still resumes: the champion's record
// carries over, and the run goes on to the end and states its champion.
TEST_F(FirstFormat, ACheckpointOfTheFirstFormatStillResumes) {
    const TrainOutcome outcome = resume(false);
    EXPECT_EQ(outcome.played, 5);
    EXPECT_EQ(outcome.test.courses, 20);
    EXPECT_NE(readFile(scratch_.file("resumed/run.txt")).find("hard-courses 0\n"),
              std::string::npos);
}

// Its "solved" (every fixed course survived) is not the sequential test's
// acceptance: a record the test does not accept goes on, and the run never
// says "accepted" on the old rule.
TEST_F(FirstFormat, AnOldSolvedIsNotTakenForAnAcceptance) {
    const TrainOutcome outcome = resume(true);
    EXPECT_FALSE(outcome.solved);
    EXPECT_EQ(outcome.played, 5);
    EXPECT_STRNE(outcome.stopReason, "accepted");
    EXPECT_EQ(readFile(scratch_.file("resumed/run.txt")).find("stop-reason accepted"),
              std::string::npos);
}

// A checkpoint written every G generations is the same state a run stopped
// there would have saved: the later one replaces the earlier whole.
TEST(LabTraining, CheckpointEveryGenerationsKeepsTheLatest) {
    ScratchDir scratch;
    fs::create_directories(scratch.file("every2"));
    fs::create_directories(scratch.file("stop4"));
    TrainSettings every = settingsFor(scratch.file("every2"), 5);
    every.checkpointEvery = 2;
    train(every);
    TrainSettings stop = settingsFor(scratch.file("stop4"), 4);
    stop.checkpointEvery = 4;
    train(stop);
    EXPECT_EQ(readFile(scratch.file("every2/checkpoint.txt")),
              readFile(scratch.file("stop4/checkpoint.txt")));
}

}  // namespace

}  // namespace lab
