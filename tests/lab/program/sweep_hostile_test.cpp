// zindle-lab sweep and compare refuse what cannot make a sweep, in one line
// and with a non-zero status, before a run is played. The refusals that
// need a scheduler or finished runs are in sweep_executors_test.sh.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "lab_process.h"
#include "support/scratch_dir.h"

namespace lab {

namespace fs = std::filesystem;

namespace {

struct RefusalCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* says;  // the start of the line after "zindle-lab: "
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) {
    return out << c.name;
}

class SweepRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SweepRefusal, IsOneLineAndNothingRuns) {
    const RefusalCase c = GetParam();
    ScratchDir scratch;
    const std::string dir = fs::path(scratch.file("x")).parent_path().string();
    const LabRun run = runLab(c.args, dir);
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err.rfind(std::string("zindle-lab: ") + c.says, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(fs::exists(fs::path(dir) / "s" / "runs")) << "a folder was laid out";
}

const RefusalCase kRefusals[] = {
    {"no_configuration", {"sweep", "--out", "s", "--seeds", "1-2"}, 2, "grid: expected at least"},
    {"backwards_seeds",
     {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "9-3"},
     2,
     "--seeds: expected a range FIRST-LAST"},
    {"unknown_train_option",
     {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1", "--", "--speed", "3"},
     2,
     "-- TRAIN-OPTIONS: expected options zindle-lab train takes"},
    {"unknown_set_option",
     {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1", "--set", "speed=1,2"},
     2,
     "--set: expected options zindle-lab train takes"},
    {"seed_after_dashes",
     {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1", "--", "--seed", "3"},
     2,
     "-- TRAIN-OPTIONS: expected options the sweep does not set itself"},
    {"unknown_executor",
     {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1", "--executor", "cloud"},
     2,
     "--executor: expected local, slurm or parallel"},
    {"missing_configuration",
     {"sweep", "--out", "s", "--config", "nowhere.txt", "--seeds", "1"},
     1,
     "nowhere.txt"},
    {"compare_nothing", {"compare", "nowhere"}, 1, "nowhere/run.txt"},
};

INSTANTIATE_TEST_SUITE_P(Sweep, SweepRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SweepRefusal, AFolderOfAnotherGridIsRefused) {
    ScratchDir scratch;
    const std::string dir = fs::path(scratch.file("x")).parent_path().string();
    // --print lays the sweep out and plays nothing.
    const LabRun first = runLab(
        {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1-2", "--print"}, dir);
    ASSERT_TRUE(first.exited && first.status == 0) << first.err;
    EXPECT_TRUE(fs::exists(fs::path(dir) / "s" / "manifest.csv"));
    const LabRun second = runLab(
        {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1-3", "--print"}, dir);
    ASSERT_TRUE(second.exited);
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("s/manifest.csv: expected the manifest of this grid, got another"),
              std::string::npos)
        << second.err;
    EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
}

}  // namespace

}  // namespace lab
