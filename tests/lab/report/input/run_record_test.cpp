/*
 * Checks how a run.txt record becomes the named statements and the fitness axis label of a report.
 * Each case's text is written to a temporary run directory, read back with readRunRecord, and the
 * results are gathered in one map. Comparing whole maps means a statement too many fails a case
 * just as a missing or wrong one does. A separate test covers a run directory that does not exist.
 */
#include "lab/report/input/run_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace lab {

namespace {

// The directory name comes from a hash of the content, so the same text maps to the same
// directory.
std::map<std::string, std::string> statementsOf(const std::string& content) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("run_record_test_" + std::to_string(std::hash<std::string>{}(content)));
    std::filesystem::create_directories(dir);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before readRunRecord opens it.
    std::ofstream(dir / "run.txt") << content;
    const lab::RunRecord record = lab::readRunRecord(dir.string());
    std::filesystem::remove_all(dir);
    std::map<std::string, std::string> rows;
    // The map drops the order of the statements and keeps the last of any that share a name, so
    // neither order nor repetition is checked here.
    for (const auto& [name, statement] : lab::runStatements(record)) {
        rows[name] = statement;
    }
    // The label goes in under a key of its own so that one comparison covers it too.
    rows["axis"] = lab::fitnessAxisName(record);
    return rows;
}

// This has neither a stop-reason nor a champion-courses line. The reason for stopping must then
// come from the other keys, and the champion's share is taken over validation-courses: 45 of 300
// is 15.00 %.
const char* const kOlder =
    "seed 5\ncourses 10\nmax-frames 20000\ngenerations 40\nsolved no\n"
    "config-fingerprint 687b6f265fa07d6a\nvalidation-courses 300\ncandidates 5\n"
    "champion-survived 45\n";

struct Case {
    const char* name;
    std::string content;
    std::map<std::string, std::string> expected;
};

TEST(RunRecord, StatesWhatTheRunWasFromOlderAndNewerRecords) {
    // The percentages are worked from the counts: 998 of 1000 gives 99.80 %, and the interval
    // bound 0.99976 is rounded to 99.98 %. When champion-courses is present it is the divisor, so
    // 90 of 96 gives 93.75 % although validation-courses says 6000. With a single course there is
    // nothing to sum, and both the course statement and the axis label change their wording.
    const Case cases[] = {
        {"older record",
         kOlder,
         {{"Seed", "5"},
          {"Courses per genome", "10 a generation; a fitness is the sum over them"},
          {"Generations played", "40"},
          {"Why it stopped", "all its generations were played"},
          {"Champion, validated", "survived 45 of 300 courses (15.00 %)"},
          {"axis", "fitness: sum over 10 courses"}}},
        {"newer record: the test share wins, unknown keys are ignored",
         std::string(kOlder) + "stop-reason accepted\ntest-courses 1000\ntest-survived 998\n"
                               "test-interval 0.99280 0.99976\nsome-future-key 1 2 3\n",
         {{"Seed", "5"},
          {"Courses per genome", "10 a generation; a fitness is the sum over them"},
          {"Generations played", "40"},
          {"Why it stopped", "a champion was accepted on fresh validation courses"},
          {"Champion, tested",
           "survived 998 of 1000 courses (99.80 %), on test courses nothing in the run had "
           "played; 95 % interval 99.28 % to 99.98 %"},
          {"axis", "fitness: sum over 10 courses"}}},
        {"validated on fresh courses, not tested: the champion's own count of courses",
         "seed 5\ncourses 10\ngenerations 40\nsolved no\nvalidation-courses 6000\n"
         "champion-survived 90\nchampion-courses 96\nstop-reason generations\n",
         {{"Seed", "5"},
          {"Courses per genome", "10 a generation; a fitness is the sum over them"},
          {"Generations played", "40"},
          {"Why it stopped", "all its generations were played"},
          {"Champion, validated", "survived 90 of 96 courses (93.75 %)"},
          {"axis", "fitness: sum over 10 courses"}}},
        {"the window's rules, cut short",
         "seed 7\ncourses 1\ngenerations 3\nsolved no\ncut-short-by --minutes 2\n",
         {{"Seed", "7"},
          {"Courses per genome", "1 a generation"},
          {"Generations played", "3"},
          {"Why it stopped", "cut short by --minutes 2"},
          {"axis", "fitness per course"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(statementsOf(c.content), c.expected) << c.name;
    }
}

// A missing directory is not an error: readRunRecord returns a record with present false, and the
// axis label falls back to the wording used for a single course.
TEST(RunRecord, ARunWithoutARecordStatesNothing) {
    const lab::RunRecord record =
        lab::readRunRecord((std::filesystem::temp_directory_path() / "no_such_run").string());
    EXPECT_FALSE(record.present);
    EXPECT_TRUE(lab::runStatements(record).empty());
    EXPECT_EQ(lab::fitnessAxisName(record), "fitness per course");
}

}  // namespace

}  // namespace lab
