/*
 * Runs whole trainings into folders of a ScratchDir and compares the files they leave, so what is
 * tested is the outcome of a run and not its inner steps. settingsFor() gives the settings two
 * runs have in common, a test then changes the fields it is about, and train() plays the run to
 * its end. Results are compared as text through resultsIn() or readFile(), which makes a
 * difference of one byte a failure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "lab/common/lab_error.h"
#include "lab/train/lab_training.h"
#include "lab_files.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// The fixed seed is what makes two runs comparable. Threads, courses, validation courses and the
// checkpoint interval stay at the defaults of TrainSettings unless the test sets them.
TrainSettings settingsFor(const std::string& out, int generations) {
    TrainSettings settings;
    settings.configPath = ZINDLE_CONFIG;
    settings.generations = generations;
    settings.seed = 42;
    settings.outDir = out;
    settings.maxFrames = 3000;
    return settings;
}

// The progress text is dropped here, so a test that has to read it calls runTraining itself.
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
        // An empty string marks the first pass, so the run on one thread is the reference for
        // those on two and three.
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
    // Both runs play 6 generations on 2 courses, and the loop above has shown that threads make no
    // difference, which leaves the seed as the cause of a different genome.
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
    // The line end is part of the search, so that a seed of 12 is not found in a printed 123.
    EXPECT_NE(progress.str().find("seed " + std::to_string(outcome.seed) + "\n"),
              std::string::npos);
    // rfind with position 0 tries the start of the text alone, so the seed has to be the first
    // line of run.txt.
    EXPECT_EQ(
        readFile(scratch.file("a/run.txt")).rfind("seed " + std::to_string(outcome.seed) + "\n", 0),
        0u);

    TrainSettings again = settingsFor(scratch.file("b"), 3);
    again.seed = outcome.seed;
    train(again);
    EXPECT_EQ(resultsIn(scratch.file("b")), resultsIn(scratch.file("a")));
}

// stopAfter may equal total but not exceed it; when equal, the resumed run has no generation left
// to play and must still write the same files.
struct ResumeCase {
    const char* name;
    int stopAfter;  // the interrupted run's generations, a checkpoint at its end
    int total;
    int courses;
    int validation;  // validation courses: the champion goes into the checkpoint
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name instead
// of its bytes.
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
    // An interval as long as the run puts the checkpoint on its last generation: with stopAfter 3,
    // after the third.
    stopped.checkpointEvery = c.stopAfter;
    train(stopped);

    // Built without settingsFor() on purpose of the check: seed, courses, validation courses and
    // maxFrames are not given, so the files can match only if the run takes them from the
    // checkpoint.
    TrainSettings resumed;
    resumed.configPath = ZINDLE_CONFIG;
    resumed.generations = c.total;
    resumed.outDir = scratch.file("resumed");
    resumed.resumeFile = scratch.file("stopped/checkpoint.txt");
    resumed.threads = 1;
    const TrainOutcome outcome = train(resumed);
    // The count includes the generations played before the stop: 3 before and 4 after give 7 in
    // the midway case.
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

// A run that validates hands over the champion that survived the most
// validation courses, records it in run.txt, and ends once the champion
// survives them all.
TEST(LabTraining, ValidatingRunWritesItsChampionAndStopsWhenItSurvivesEveryCourse) {
    ScratchDir scratch;
    fs::create_directories(scratch.file("v"));
    TrainSettings settings = settingsFor(scratch.file("v"), 12);
    settings.courses = 2;
    settings.validationCourses = 4;
    const TrainOutcome outcome = train(settings);
    const std::string run = readFile(scratch.file("v/run.txt"));
    EXPECT_NE(run.find("validation-courses 4\n"), std::string::npos) << run;
    const auto at = run.find("champion-survived ");
    ASSERT_NE(at, std::string::npos) << run;
    // 18 is the length of "champion-survived " with its space; stoi then reads digits up to the
    // first other character.
    const int survived = std::stoi(run.substr(at + 18));
    // Survival, solved and the early end have to agree: 4 of 4 means solved with fewer than 12
    // generations played, 3 of 4 means unsolved with all 12 played.
    EXPECT_EQ(outcome.solved, survived == 4) << run;
    EXPECT_EQ(outcome.solved, outcome.played < 12) << run;
    EXPECT_NE(run.find(std::string("solved ") + (outcome.solved ? "yes" : "no")),
              std::string::npos);
}

// A checkpoint written every G generations is the same state a run stopped
// there would have saved: the later one replaces the earlier whole.
TEST(LabTraining, CheckpointEveryGenerationsKeepsTheLatest) {
    ScratchDir scratch;
    fs::create_directories(scratch.file("every2"));
    fs::create_directories(scratch.file("stop4"));
    TrainSettings every = settingsFor(scratch.file("every2"), 5);
    // Over 5 generations the checkpoints fall after 2 and 4, and the fifth writes none, so the
    // file left behind is that of generation 4.
    every.checkpointEvery = 2;
    train(every);
    TrainSettings stop = settingsFor(scratch.file("stop4"), 4);
    stop.checkpointEvery = 4;
    train(stop);
    EXPECT_EQ(readFile(scratch.file("every2/checkpoint.txt")),
              readFile(scratch.file("stop4/checkpoint.txt")));
}

}  // namespace
