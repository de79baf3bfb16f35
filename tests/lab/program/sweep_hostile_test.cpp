// zindle-lab sweep and compare refuse what cannot make a sweep, in one line
// and with a non-zero status, before a run is played; hostile edits of a
// sweep folder and two writers at once are refused the same way, leaving
// every folder as it was. The refusals that need a scheduler are in
// sweep_executors_test.sh.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "lab_process.h"
#include "support/lab_files.h"
#include "support/scratch_dir.h"

namespace lab {

namespace fs = std::filesystem;

namespace {

// status is compared exactly. In the table it is 2 where the command line is at fault and 1 where
// a configuration or folder it names isn't there.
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

// The scratch folder starts out empty, so s/runs can exist afterwards only if the program went on
// to lay out a sweep.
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

// Several rows sit right at a limit. The three seed ranges hold 600000, 500001 and 900001 seeds,
// each within 1000000 alone but 2000002 together. A validation budget of 7554 is one short of the
// least accepted, 7555. Ten hard courses out of ten are one more than the 9 allowed. The rows for
// slurm and parallel carry --print, which lays a sweep out and plays nothing, so no scheduler is
// needed even if a refusal fails to come.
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
    {"compare_nothing", {"compare", "nowhere"}, 1, "nowhere"},
    {"seed_ranges_over_the_limit_together",
     {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds",
      "1-600000,700000-1200000,2000000-2900000"},
     2,
     "--seeds: expected at most 1000000 seeds in all"},
    {"set_value_train_refuses",
     {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1", "--set", "courses=abc,5"},
     2,
     "--set: expected values zindle-lab train takes: --courses: expected a whole number"},
    {"set_help",
     {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1", "--set", "help=1"},
     2,
     "--set: expected options zindle-lab train takes, got '--help'"},
    {"help_after_dashes",
     {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1", "--", "--help"},
     2,
     "-- TRAIN-OPTIONS: expected options zindle-lab train takes, got '--help'"},
    {"set_unknown_option_named",
     {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1", "--set", "foo=1,2"},
     2,
     "--set: expected options zindle-lab train takes, got '--foo'"},
    {"set_value_twice",
     {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1", "--set", "courses=5,5"},
     2,
     "--set --courses: expected each value once, got '5' twice"},
    {"threads_after_dashes",
     {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1", "--threads", "1", "--",
      "--threads", "2"},
     2,
     "-- TRAIN-OPTIONS: expected options the sweep does not set itself, got --threads"},
    {"watch_after_dashes",
     {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1", "--", "--watch"},
     2,
     "-- TRAIN-OPTIONS: expected options that open no window, got --watch"},
    {"replace_after_dashes",
     {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1", "--", "--replace"},
     2,
     "-- TRAIN-OPTIONS: expected options the sweep does not set itself, got --replace"},
    {"same_configuration_twice",
     {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--config", ZINDLE_CONFIG, "--seeds", "1"},
     2,
     "--config: expected configurations that differ"},
    {"newline_in_out",
     {"sweep", "--out", "s\ntouch made-by-parallel", "--config", ZINDLE_CONFIG, "--seeds", "1",
      "--executor", "parallel", "--print"},
     2,
     "--out: expected text without control characters"},
    {"newline_in_slurm_option",
     {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1", "--executor", "slurm",
      "--slurm-option", "--partition=a\n#SBATCH --wrap=touch", "--print"},
     2,
     "--slurm-option: expected text without control characters"},
    // train's options that do not make a run together: refused by train
    // and, before any run, by the sweep
    {"validation_budget_that_cannot_accept",
     {"train", "--out", "t", "--config", ZINDLE_CONFIG, "--validation-courses", "1000"},
     2,
     "--validation-courses: expected 0 (no validation) or at least 7555"},
    {"sweep_validation_budget_that_cannot_accept",
     {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1", "--",
      "--validation-courses", "7554"},
     2,
     "-- TRAIN-OPTIONS: expected values zindle-lab train takes: --validation-courses: expected 0"},
    {"hard_courses_as_many_as_courses",
     {"train", "--out", "t", "--config", ZINDLE_CONFIG, "--hard-courses", "10", "--courses", "10"},
     2,
     "--hard-courses: expected at most 9"},
    {"restart_after_without_validation",
     {"train", "--out", "t", "--config", ZINDLE_CONFIG, "--restart-after", "5",
      "--validation-courses", "0"},
     2,
     "--restart-after: expected validation"},
    {"slurm_option_the_sweep_sets",
     {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1", "--executor", "slurm",
      "--slurm-option", "--output=/tmp/elsewhere", "--print"},
     2,
     "--slurm-option: expected an option the sweep does not set itself, got --output"},
};

// The row's name becomes the test's name, so names must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Sweep, SweepRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SweepRefusal, AFolderOfAnotherGridIsRefused) {
    ScratchDir scratch;
    const std::string dir = fs::path(scratch.file("x")).parent_path().string();
    // --print lays the sweep out and plays nothing.
    const LabRun first = runLab(
        {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1-2", "--print"}, dir);
    // The refusal below means something only if this first sweep was accepted and left its
    // manifest.
    ASSERT_TRUE(first.exited && first.status == 0) << first.err;
    EXPECT_TRUE(fs::exists(fs::path(dir) / "s" / "manifest.csv"));
    // The same command but for one more seed: three runs where the manifest in the folder lists
    // two.
    const LabRun second = runLab(
        {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1-3", "--print"}, dir);
    ASSERT_TRUE(second.exited);
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("s/manifest.csv: expected the manifest of this grid, got another"),
              std::string::npos)
        << second.err;
    EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
}

// ---- Faults in a sweep folder: one fixture per kind of fault ----

// Train options that make a run of a second or so.
const std::vector<std::string> kTinyRun = {"--generations",  "2", "--max-frames",         "300",
                                           "--courses",      "2", "--validation-courses", "0",
                                           "--test-courses", "5"};

// args is taken by value, so the caller's list stays as it was. Callers end it with "--" where the
// added options are meant for train, not for the sweep.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Every file and link below `dir` with its content (a link with its
// target): what "the folder before and after" compares.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    // Keyed by the path relative to dir and sorted, so two snapshots compare equal whatever order
    // the file system lists the entries in.
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string name = fs::relative(it->path(), dir).string();
        // Has to be asked first: is_regular_file follows a link and would record the content of
        // its target instead.
        if (it->is_symlink()) {
            files[name] = "-> " + fs::read_symlink(it->path()).string();
            // A link counts by its target alone; nothing behind it is walked.
            it.disable_recursion_pending();
        } else if (it->is_regular_file()) {
            files[name] = readFile(it->path());
        } else {
            // Folders get an entry too, so an empty folder made or removed by a refused command
            // shows in the comparison.
            files[name] = "(folder)";
        }
    }
    return files;
}

// A finished sweep of one configuration and two seeds, made once and
// copied into every case's folder as "s".
class SweepFault : public ::testing::Test {
  protected:
    // Training is the slow part, so googletest runs this once for the suite and each test works on
    // a copy.
    static void SetUpTestSuite() {
        // The process number keeps test programs that run at the same time out of each other's
        // folder.
        finished_ =
            fs::temp_directory_path() / ("zindle-sweep-fault-" + std::to_string(::getpid()));
        // An earlier process with the same number may have left its folder behind.
        fs::remove_all(finished_);
        fs::create_directories(finished_);
        const LabRun made = runLab(with({"sweep", "--out", "s", "--config", ZINDLE_CONFIG,
                                         "--seeds", "1-2", "--jobs", "1", "--"},
                                        kTinyRun),
                                   finished_.string());
        ASSERT_TRUE(made.exited && made.status == 0) << made.err;
        fs::remove_all(finished_ / "s" / "logs");  // logs say nothing the cases need
    }
    static void TearDownTestSuite() { fs::remove_all(finished_); }

    // Each test damages its own copy, so no damage carries over to the next and the order of the
    // tests doesn't matter.
    void SetUp() override {
        dir_ = fs::path(scratch_.file("x")).parent_path();
        fs::copy(finished_ / "s", dir_ / "s", fs::copy_options::recursive);
    }

    // Runs `args` in the case's folder after `spoil` and checks the
    // refusal: status, the one line, and every file as it was.
    void expectRefused(const std::vector<std::string>& args, int status, const std::string& says) {
        // Taken after the test has done its damage, so the comparison at the end sees only what
        // the command itself changed.
        const auto before = snapshot(dir_);
        const LabRun run = runLab(args, dir_.string());
        ASSERT_TRUE(run.exited) << run.err;
        EXPECT_EQ(run.status, status) << run.err;
        // The expected text may stand anywhere in the line, as some callers give only its middle;
        // the checks below fix the start and the number of lines.
        EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
        EXPECT_EQ(run.err.rfind("zindle-lab: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // The files that caught the output lie in dir_ too, but wait() has already removed them.
        EXPECT_EQ(snapshot(dir_), before) << "a refusal changed a file";
    }

    fs::path s() const { return dir_ / "s"; }
    void replaceInManifest(const std::string& from, const std::string& to) const {
        // Replaces the first occurrence only, so from has to be text that picks out the intended
        // row.
        std::string text = readFile(s() / "manifest.csv");
        const std::size_t at = text.find(from);
        // Ends only this helper, not the test that called it; the failure is recorded all the
        // same.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        writeFile(s() / "manifest.csv", text);
    }

    // Shared by all tests of the suite and only read by them; they write to the copy in dir_.
    static fs::path finished_;
    ScratchDir scratch_;
    fs::path dir_;
};

fs::path SweepFault::finished_;

// The folder outside exists and holds a file, so a command that followed the row would show up in
// the snapshot, whether it emptied the folder or wrote to it.
TEST_F(SweepFault, AManifestRowNamingAFolderOutsideTheSweepIsRefusedEverywhere) {
    fs::create_directories(dir_ / "victim");
    writeFile(dir_ / "victim" / "precious.txt", "kept");
    replaceInManifest("runs/config-params/seed-1\n", (dir_ / "victim").string() + "\n");
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"sweep-run", "s", "0"}, {"compare", "s"}}) {
        expectRefused(args, 1, "s/manifest.csv: line 2: expected a row of 0,variant");
    }
    // sweep builds the manifest anew from its arguments and compares the whole, so its message
    // names the grid and no line.
    expectRefused(
        with({"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1-2", "--"}, kTinyRun),
        1, "s/manifest.csv: expected the manifest of this grid");
}

// The variant is a part of the paths in the sweep folder, so "../../x" would lead out of it. Here
// the field itself is changed and the run folder at the end of the row stays as it was.
TEST_F(SweepFault, AVariantThatClimbsOutOfTheSweepIsRefused) {
    replaceInManifest("0,config-params,", "0,../../x,");
    expectRefused({"sweep-run", "s", "0"}, 1, "s/manifest.csv: line 2: expected a row of 0");
    expectRefused({"compare", "s"}, 1, "s/manifest.csv: line 2: expected a row of 0");
}

TEST_F(SweepFault, ARunFolderThatIsALinkOutOfTheSweepIsNeitherEmptiedNorRead) {
    // Moved out of the sweep but kept below dir_, so the snapshot still covers the files the link
    // leads to.
    fs::rename(s() / "runs/config-params/seed-2", dir_ / "outside");
    fs::create_directory_symlink(dir_ / "outside", s() / "runs/config-params/seed-2");
    // Without its status file the run of seed 2, which is task 1, is no longer recorded as done,
    // so the task has a reason to touch the folder.
    fs::remove(s() / "status/config-params-seed-2.txt");
    expectRefused({"sweep-run", "s", "1"}, 1,
                  "s/runs/config-params/seed-2: expected a folder or file of the sweep itself, "
                  "got a symbolic link");
    expectRefused({"compare", "s"}, 1, "got a symbolic link");
}

TEST_F(SweepFault, AManifestEditedAfterTheTasksWereHandedOutIsRefusedByThem) {
    // The manifest stays untouched and the mismatch comes from the other side: the task is handed
    // a hash that isn't the manifest's, just as if the file had changed since.
    const std::string handed = "0123456789abcdef";
    expectRefused({"sweep-run", "s", "0", "--manifest", handed}, 1,
                  "s/manifest.csv: expected the manifest this task was handed (hash " + handed);
}

TEST_F(SweepFault, AFinishedRunOfAnotherConfigurationIsNotCounted) {
    // The manifest says the variant is another configuration than the one
    // its run trained.
    const std::string text = readFile(s() / "manifest.csv");
    // 27 is the length of the text searched for, so at points to the field after it: the 16
    // characters of the fingerprint.
    const std::size_t at = text.find(",configs/config-params.txt,") + 27;
    // Only the first occurrence changes, which is the row of seed 1, so that is the run the
    // message names.
    replaceInManifest(text.substr(at, 16), "0123456789abcdef");
    expectRefused({"compare", "s"}, 1,
                  "s/runs/config-params/seed-1/run.txt: expected config-fingerprint "
                  "0123456789abcdef as the manifest gives");
}

TEST_F(SweepFault, AConfigurationCopyEditedAfterTheSweepWasMadeIsNotTrained) {
    // Makes the run of seed 1 count as not done; otherwise the task would have nothing to train.
    fs::remove(s() / "status/config-params-seed-1.txt");
    std::string config = readFile(s() / "configs/config-params.txt");
    // The line break in front ties the match to a key at the start of a line.
    const std::size_t at = config.find("\nweight_mutate_power");
    ASSERT_NE(at, std::string::npos);
    // Replaces the line from its first character up to its line break, which stays. The new value
    // is one train accepts, so only the fingerprint can give the edit away.
    config.replace(at + 1, config.find('\n', at + 1) - at - 1, "weight_mutate_power = 0.25");
    writeFile(s() / "configs/config-params.txt", config);
    expectRefused({"sweep-run", "s", "0"}, 1,
                  "s/configs/config-params.txt: expected the configuration of fingerprint");
}

// The folder of a single run holds files but no manifest.csv, so it is neither empty nor a
// sweep's.
TEST_F(SweepFault, ASweepIntoAFolderHoldingATrainRunIsRefused) {
    const fs::path run = s() / "runs/config-params/seed-1";
    expectRefused({"sweep", "--out", run.string(), "--config", ZINDLE_CONFIG, "--seeds", "1"}, 1,
                  "expected an empty folder or a sweep's (with manifest.csv)");
}

// Four spellings of one folder: plain, with a slash at the end, with ./ in front and with a
// doubled slash. The message names the first two, as the clash is found at the second. Compared as
// plain text, all four would differ and the run would count four times.
TEST_F(SweepFault, CompareCountsEachRealFolderOnce) {
    const std::string run = "s/runs/config-params/seed-1";
    expectRefused({"compare", run, run + "/", "./" + run, "s/runs//config-params/seed-1",
                   "--config", ZINDLE_CONFIG},
                  2, "SWEEP|RUN: expected each run once, got '" + run + "' and '" + run + "/'");
}

TEST_F(SweepFault, ADamagedRunFileIsNamedWithItsLine) {
    const fs::path run = s() / "runs/config-params/seed-1";
    const std::string text = readFile(run / "run.txt");
    struct Damage {
        std::string text;
        std::string says;
    };
    const std::string survived = "test-survived ";
    // Points just past the key, so the next line break from here is the end of this very line.
    const std::size_t at = text.find(survived) + survived.size();
    // Both texts derive from the undamaged one, so the second case doesn't contain the first. The
    // NUL is made with std::string(1, '\0') because a plain literal would end at it and add
    // nothing.
    const Damage damages[] = {
        // a NUL after the number: not a number, not a missing key
        {text.substr(0, text.find('\n', at)) + std::string(1, '\0') +
             text.substr(text.find('\n', at)),
         "run.txt: line "},
        // cut short: the file ended early, whatever --config says
        {text.substr(0, text.find("stop-reason ")),
         "run.txt: expected a line 'stop-reason ...', got none"},
    };
    // Each round overwrites run.txt in full, so nothing has to be restored in between.
    for (const Damage& damage : damages) {
        writeFile(run / "run.txt", damage.text);
        expectRefused({"compare", run.string(), "--config", ZINDLE_CONFIG}, 1, damage.says);
    }
}

// Both runs come from one sweep and differ by seed alone, so without the edit they would belong to
// one group.
TEST_F(SweepFault, CompareGroupsRunsOfDifferentRecipesApart) {
    // Two runs alike but for one setting compare's key once left out.
    const fs::path a = s() / "runs/config-params/seed-1";
    const fs::path b = s() / "runs/config-params/seed-2";
    std::string text = readFile(b / "run.txt");
    // The value and its line break are part of the match, so the edit applies only if the run
    // really recorded 0.
    const std::string from = "hard-courses 0\n";
    ASSERT_NE(text.find(from), std::string::npos) << text;
    text.replace(text.find(from), from.size(), "hard-courses 1\n");
    writeFile(b / "run.txt", text);
    const LabRun run = runLab({"compare", a.string(), b.string(), "--config", ZINDLE_CONFIG,
                               "--csv", "--score-courses", "2"},
                              dir_.string());
    ASSERT_TRUE(run.exited && run.status == 0) << run.err;
    // A header and one row for each of the two groups make 3 lines; runs thrown together would
    // give 2.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
}

TEST_F(SweepFault, ACompareWhilstAnotherWritesThePageIsRefused) {
    // The folder has to be there before it can be opened and locked; made before the snapshot, it
    // doesn't count as a change.
    fs::create_directories(s() / "compare");
    // This test's process holds the page folder, as a compare writing it would.
    const int held = ::open((s() / "compare").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The lock lasts until the descriptor is closed, so it is held for the whole of the command
    // below. O_CLOEXEC keeps the started program from inheriting the descriptor, and with it the
    // lock.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    expectRefused({"compare", "s"}, 1, "s/compare: expected a page folder no other process");
    ::close(held);
}

// With /dev/full as its output the command must fail, and the missing page folder shows that the
// output is written before the page.
TEST_F(SweepFault, CompareToLostOutputWritesNoPage) {
    LabSetup full;
    full.output = LabSetup::Output::Full;
    const LabRun run = runLab({"compare", "s", "--csv"}, dir_.string(), full);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_FALSE(fs::exists(s() / "compare")) << "the page was written before the output failed";
}

// The names "a b" and "a_b" both become "a_b" once cleaned, so the sweep numbers them: 1-a_b and
// 2-a_b. The test then checks that the manifest and each run agree on which configuration was
// trained.
TEST(SweepCopies, ConfigurationsAlikeOnlyOnceCleanedAreKeptApartAndEachRunTrainsItsOwn) {
    ScratchDir scratch;
    const fs::path dir = fs::path(scratch.file("x")).parent_path();
    const std::string shipped = readFile(ZINDLE_CONFIG);
    writeFile(dir / "a b.txt", shipped);
    std::string gentle = shipped;
    const std::string key = "weight_mutate_power";
    const std::size_t at = gentle.find("\n" + key);
    ASSERT_NE(at, std::string::npos);
    // Changes one setting in the second file, so the two configurations differ and the
    // same-configuration refusal doesn't apply.
    gentle.replace(at + 1, gentle.find('\n', at + 1) - at - 1, key + " = 0.25");
    writeFile(dir / "a_b.txt", gentle);
    const LabRun run = runLab(with({"sweep", "--out", "s", "--config", "a b.txt", "--config",
                                    "a_b.txt", "--seeds", "1", "--jobs", "1", "--"},
                                   kTinyRun),
                              dir.string());
    ASSERT_TRUE(run.exited && run.status == 0) << run.err;
    const std::string manifest = readFile(dir / "s/manifest.csv");
    std::vector<std::string> fingerprints;
    for (const std::string variant : {"1-a_b", "2-a_b"}) {
        // The variant appears in its own field and in the path of its configuration copy; matching
        // both with their commas finds the row and shows that the two agree.
        const std::size_t row = manifest.find("," + variant + ",configs/" + variant + ".txt,");
        ASSERT_NE(row, std::string::npos) << manifest;
        // 5 is the length of ".txt,", so field is the start of the 16-character fingerprint.
        const std::size_t field = manifest.find(".txt,", row) + 5;
        fingerprints.push_back(manifest.substr(field, 16));
        // The fingerprint that train wrote down must be the manifest's for the same variant; two
        // runs sharing one copy would fail for one of them.
        EXPECT_NE(readFile(dir / "s/runs" / variant / "seed-1/run.txt")
                      .find("config-fingerprint " + fingerprints.back()),
                  std::string::npos)
            << variant;
    }
    // Had both copies come from one file, each run could still match its row, so the two
    // fingerprints must differ as well.
    EXPECT_NE(fingerprints[0], fingerprints[1]);
}

// ---- Two writers at once, as two real processes ----

// Waits for `done` to hold, the process still running; fails after a
// generous bound (no figure of speed is asserted).
bool waitUntil(const std::function<bool()>& done, const LabProcess& process) {
    // 3000 rounds of 20 ms allow at least a minute.
    for (int i = 0; i < 3000; ++i) {
        // Asked before running(), so a condition already met counts even if the process has ended
        // since.
        if (done()) {
            return true;
        }
        // Gives up at once when the process is gone, instead of sitting out the full time.
        if (!process.running()) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Whether some process holds the lock on `path` (tried and let go at once).
bool locked(const fs::path& path) {
    // A file that can't be opened, such as one not there yet, counts as not locked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // LOCK_NB makes flock fail instead of wait when another holds the lock. If it succeeds, the
    // lock is ours for a moment and goes with the close below.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// A run that plays until it is stopped: many generations of short courses.
const std::vector<std::string> kEndlessRun = {
    "--generations",        "1000000", "--max-frames",   "300", "--courses",          "1",
    "--validation-courses", "0",       "--test-courses", "0",   "--checkpoint-every", "1"};

// Unlike SweepFault this starts from an empty folder, since the tests need a sweep in progress.
// With one seed and one job there is a single run, and its log, folder and status file have fixed
// names.
class SweepWriters : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = fs::path(scratch_.file("x")).parent_path(); }
    std::vector<std::string> endlessSweep() const {
        return with(
            {"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1", "--jobs", "1", "--"},
            kEndlessRun);
    }
    fs::path log() const { return dir_ / "s/logs/config-params-seed-1.log"; }
    fs::path runFolder() const { return dir_ / "s/runs/config-params/seed-1"; }
    // The endless run writes a checkpoint at every generation, so this file shows that training is
    // under way and the folder is in use.
    bool checkpointed() const { return fs::exists(runFolder() / "checkpoint.txt"); }

    ScratchDir scratch_;
    fs::path dir_;
};

// Three intruders try the folder while the first sweep plays: the same sweep again, a single task
// of it, and a train that writes into the sweep folder. All must fail without disturbing the run,
// which is then stopped by SIGTERM.
TEST_F(SweepWriters, ASecondSweepOrTaskIsRefusedAndASignalToTheSweepEndsItsChildren) {
    LabProcess first(endlessSweep(), dir_.string());
    // The intruders must come after the locks are taken; started sooner, one of them could win and
    // the first sweep be refused.
    ASSERT_TRUE(waitUntil([&] { return checkpointed(); }, first)) << "the run did not start";

    const LabRun second = runLab(endlessSweep(), dir_.string());
    EXPECT_EQ(second.status, 1) << second.err;
    EXPECT_NE(second.err.find("expected a sweep folder no other process works in"),
              std::string::npos)
        << second.err;
    const LabRun task = runLab({"sweep-run", "s", "0"}, dir_.string());
    EXPECT_EQ(task.status, 1) << task.err;
    EXPECT_NE(task.err.find("expected a run no other task is playing"), std::string::npos)
        << task.err;
    const LabRun train =
        runLab(with({"train", "--config", ZINDLE_CONFIG, "--seed", "1", "--out", "s"}, kTinyRun),
               dir_.string());
    EXPECT_EQ(train.status, 1) << train.err;
    // Emptying the run folder is how a second writer would start, so the checkpoint must still be
    // there.
    EXPECT_TRUE(fs::exists(runFolder() / "checkpoint.txt")) << "a second writer removed it";
    // this-> is needed because the local variable hides the method. If a second writer cut the
    // file to nothing, the first would go on at its old position and leave a gap that reads as NUL
    // characters.
    const std::string log = readFile(this->log());
    EXPECT_EQ(log.find('\0'), std::string::npos) << "the log was truncated under its writer";

    first.signal(SIGTERM);
    const LabRun ended = first.wait(120);
    EXPECT_FALSE(ended.exited) << "the sweep should end by the signal";
    // Its task and train ended with it: nobody holds the run's log.
    EXPECT_FALSE(locked(this->log())) << "a child of the sweep outlived it";
    // A status file marks a run as done, so one left by an interrupted run would keep it from
    // being played again.
    EXPECT_FALSE(fs::exists(dir_ / "s/status/config-params-seed-1.txt"))
        << "an interrupted run recorded a status";
}

TEST_F(SweepWriters, ChildrenOfASweepKilledOutrightEndToo) {
    LabProcess first(endlessSweep(), dir_.string());
    ASSERT_TRUE(waitUntil([&] { return checkpointed(); }, first)) << "the run did not start";
    // SIGKILL can't be caught, so the sweep gets no chance to stop its children; they have to
    // notice its death themselves.
    first.signal(SIGKILL);
    first.wait(120);
    // The task is told to end when the sweep dies, and passes it on to train.
    bool free = false;
    // The children end a little after the sweep, so the lock on the log is tried again for at
    // least a minute before the test fails.
    for (int i = 0; i < 3000 && !free; ++i) {
        free = !locked(log());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(free) << "the sweep's task or train outlived it";
}

TEST_F(SweepWriters, ATaskLeavesARunFolderATrainIsWritingAlone) {
    // --print lays out the folder and manifest without playing, so task 0 exists but its run
    // folder is free for the train below.
    const LabRun made = runLab({"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds", "1",
                                "--print", "--", "--generations", "3"},
                               dir_.string());
    ASSERT_EQ(made.status, 0) << made.err;
    // Writes straight into the folder the manifest gives to task 0, without going through the
    // sweep. It never ends by itself: the destructor kills it when the test returns, before the
    // fixture's scratch folder is destroyed.
    LabProcess train(
        with({"train", "--config", ZINDLE_CONFIG, "--seed", "1", "--out", runFolder().string()},
             kEndlessRun),
        dir_.string());
    ASSERT_TRUE(waitUntil([&] { return checkpointed(); }, train)) << "the train did not start";
    const LabRun task = runLab({"sweep-run", "s", "0"}, dir_.string());
    EXPECT_EQ(task.status, 1) << task.err;
    EXPECT_NE(task.err.find("expected a run folder no other run is writing to"), std::string::npos)
        << task.err;
    EXPECT_TRUE(checkpointed()) << "the task emptied a folder a train writes to";
    // The refusal must not have harmed the one already writing, neither its files nor the process.
    EXPECT_TRUE(train.running());
}

// With one job the runs come one after another, so the count of finished runs is exact; with more,
// several could be under way when the output fails.
TEST(SweepOutput, ASweepWhoseOutputIsLostStartsNoMoreRuns) {
    ScratchDir scratch;
    const fs::path dir = fs::path(scratch.file("x")).parent_path();
    LabSetup full;
    full.output = LabSetup::Output::Full;
    const LabRun run = runLab(with({"sweep", "--out", "s", "--config", ZINDLE_CONFIG, "--seeds",
                                    "1-3", "--jobs", "1", "--"},
                                   kTinyRun),
                              dir.string(), full);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("standard output"), std::string::npos) << run.err;
    std::size_t statuses = 0;
    for (const auto& entry : fs::directory_iterator(dir / "s/status")) {
        // Counts the status files, one for each finished run.
        statuses += entry.is_regular_file() ? 1 : 0;
    }
    // The first of the three runs ends and is recorded; the lost output then keeps seeds 2 and 3
    // from starting.
    EXPECT_EQ(statuses, 1u) << "runs went on after the output was lost";
}

}  // namespace

}  // namespace lab
