// zindle-lab under hostile use, one table per class of fault: output that is
// lost, results that must stay whole, signals in the middle of writing, and
// the command line.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "lab_process.h"
#include "neat/genome/genome_text.h"
#include "support/lab_files.h"
#include "support/scratch_dir.h"

namespace lab {

namespace fs = std::filesystem;

namespace {

std::string dirOf(const ScratchDir& scratch) {
    return fs::path(scratch.file("x")).parent_path().string();
}

std::string fallingGenomeText() {
    neat::Genome genome;
    genome.key = 5;
    genome.numOutputs = 1;
    neat::NodeGene output;
    output.bias = -3.0;
    genome.nodes[0] = output;
    return neat::toText(genome);
}

// A short run of the window's recipe, quick enough to be made by every case
// that needs one.
std::vector<std::string> shortTrain(const std::string& seed, const std::string& out) {
    return {"train",
            "--generations",
            "2",
            "--seed",
            seed,
            "--max-frames",
            "2000",
            "--out",
            out,
            "--config",
            ZINDLE_CONFIG,
            "--courses",
            "1",
            "--validation-courses",
            "0"};
}

// A run that is to replace the results of another in its folder says so.
std::vector<std::string> withReplace(std::vector<std::string> args) {
    args.push_back("--replace");
    return args;
}

void train(const std::string& seed, const std::string& out, const std::string& workDir) {
    const LabRun run = runLab(shortTrain(seed, out), workDir);
    ASSERT_TRUE(run.exited && run.status == 0) << run.err;
}

std::map<std::string, std::string> contentsOf(const fs::path& dir) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(dir)) {
        contents[entry.path().filename().string()] =
            entry.is_regular_file() ? readFile(entry.path()) : std::string("<not a file>");
    }
    return contents;
}

int lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// ---- Streams: what was printed and lost is a failure, told in one line.

struct StreamCase {
    const char* name;
    std::vector<std::string> args;
    LabSetup::Output output;
};

std::ostream& operator<<(std::ostream& out, const StreamCase& c) {
    return out << c.name;
}

class LabLostOutput : public ::testing::TestWithParam<StreamCase> {};

TEST_P(LabLostOutput, IsAFailureToldInOneLine) {
    const StreamCase c = GetParam();
    ScratchDir scratch;
    writeFile(scratch.file("good.txt"), fallingGenomeText());
    LabSetup setup;
    setup.output = c.output;
    const LabRun run = runLab(c.args, dirOf(scratch), setup);
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err.rfind("zindle-lab: standard output: cannot write ", 0), 0u) << run.err;
    EXPECT_EQ(lines(run.err), 1) << run.err;
}

const StreamCase kStreamCases[] = {
    {"score_full", {"score", "good.txt", "--courses", "2", "--seed", "1"}, LabSetup::Output::Full},
    {"score_csv_full",
     {"score", "good.txt", "--courses", "2", "--seed", "1", "--csv"},
     LabSetup::Output::Full},
    {"train_full", shortTrain("1", "out"), LabSetup::Output::Full},
    {"help_full", {"--help"}, LabSetup::Output::Full},
    {"train_help_full", {"train", "--help"}, LabSetup::Output::Full},
    {"version_full", {"--version"}, LabSetup::Output::Full},
    {"score_closed",
     {"score", "good.txt", "--courses", "2", "--seed", "1"},
     LabSetup::Output::Closed},
    {"score_csv_closed",
     {"score", "good.txt", "--courses", "2", "--seed", "1", "--csv"},
     LabSetup::Output::Closed},
    {"train_closed", shortTrain("1", "out"), LabSetup::Output::Closed},
    {"help_closed", {"--help"}, LabSetup::Output::Closed},
};

INSTANTIATE_TEST_SUITE_P(Streams, LabLostOutput, ::testing::ValuesIn(kStreamCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Atomic results: a failed run leaves the earlier result whole.

struct ResultCase {
    const char* name;
    // Makes the earlier result in "out" and spoils the way for the next one.
    std::function<void(const ScratchDir&)> prepare;
    std::vector<std::string> args;
    long fileSizeLimit;
    const char* named;  // the file the refusal names
};

std::ostream& operator<<(std::ostream& out, const ResultCase& c) {
    return out << c.name;
}

class LabFailedResult : public ::testing::TestWithParam<ResultCase> {};

TEST_P(LabFailedResult, LeavesTheEarlierResultWhole) {
    const ResultCase& c = GetParam();
    ScratchDir scratch;
    c.prepare(scratch);
    const fs::path out = scratch.file("out");
    const auto before = contentsOf(out);

    LabSetup setup;
    setup.fileSizeLimit = c.fileSizeLimit;
    const LabRun run = runLab(c.args, dirOf(scratch), setup);
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err.rfind(std::string("zindle-lab: out/") + c.named + ": ", 0), 0u) << run.err;
    EXPECT_EQ(lines(run.err), 1) << run.err;
    // Every earlier file as it was, and no new one (no temporary either).
    const auto after = contentsOf(out);
    for (const auto& [name, content] : after) {
        EXPECT_TRUE(before.count(name) == 1) << name << " is new";
    }
    for (const auto& [name, content] : before) {
        EXPECT_TRUE(after.count(name) == 1 && after.at(name) == content) << name << " changed";
    }
}

const ResultCase kResultCases[] = {
    {"train_genome_file_a_directory",
     [](const ScratchDir& s) {
         train("1", "out", dirOf(s));
         fs::remove(s.file("out/genom.txt"));
         fs::create_directory(s.file("out/genom.txt"));
     },
     shortTrain("2", "out"), 0, "genom.txt"},
    {"train_run_file_a_directory",
     [](const ScratchDir& s) {
         train("1", "out", dirOf(s));
         fs::remove(s.file("out/run.txt"));
         fs::create_directory(s.file("out/run.txt"));
     },
     shortTrain("2", "out"), 0, "run.txt"},
    // The tables fit under the limit, the genomes do not: a disk that fills
    // up half-way through the result.
    {"train_disk_full_at_the_genomes", [](const ScratchDir& s) { train("1", "out", dirOf(s)); },
     withReplace(shortTrain("2", "out")), 2000, "genom.txt"},
    {"report_last_picture_a_directory",
     [](const ScratchDir& s) {
         train("1", "run1", dirOf(s));
         train("2", "run2", dirOf(s));
         const LabRun first = runLab({"report", "--dir", "run1", "--out", "out"}, dirOf(s));
         ASSERT_EQ(first.status, 0) << first.err;
         fs::remove(s.file("out/network.png"));
         fs::create_directory(s.file("out/network.png"));
     },
     {"report", "--dir", "run2", "--out", "out"},
     0,
     "network.png"},
    {"report_page_a_directory",
     [](const ScratchDir& s) {
         train("1", "run1", dirOf(s));
         train("2", "run2", dirOf(s));
         const LabRun first = runLab({"report", "--dir", "run1", "--out", "out"}, dirOf(s));
         ASSERT_EQ(first.status, 0) << first.err;
         fs::remove(s.file("out/index.html"));
         fs::create_directory(s.file("out/index.html"));
     },
     {"report", "--dir", "run2", "--out", "out"},
     0,
     "index.html"},
};

INSTANTIATE_TEST_SUITE_P(AtomicResults, LabFailedResult, ::testing::ValuesIn(kResultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Signals: what is half-written is removed, and the process ends as
// the signal asks.

struct SignalCase {
    const char* name;
    int signal;
};

std::ostream& operator<<(std::ostream& out, const SignalCase& c) {
    return out << c.name;
}

class LabSignalMidWrite : public ::testing::TestWithParam<SignalCase> {};

// The report writes its pictures for most of its run time; the signal is
// sent as soon as the first new file shows in the out folder.
TEST_P(LabSignalMidWrite, LeavesNoTemporaryBehind) {
    const SignalCase c = GetParam();
    ScratchDir scratch;
    train("1", "run", dirOf(scratch));
    const fs::path out = scratch.file("out");
    fs::create_directories(out);
    LabProcess report({"report", "--dir", "run", "--out", "out"}, dirOf(scratch));
    bool sent = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!sent && report.running() && std::chrono::steady_clock::now() < deadline) {
        if (!fs::is_empty(out)) {
            report.signal(c.signal);
            sent = true;
        }
    }
    const LabRun run = report.wait(60);
    ASSERT_TRUE(sent) << "the report ended before a file showed: " << run.err;
    EXPECT_FALSE(run.exited) << "expected an end by the signal, got status " << run.status << ": "
                             << run.err;
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(out)) {
        left.insert(entry.path().filename().string());
    }
    // Either nothing, or (had the signal come after the renames) the whole report.
    if (!left.empty()) {
        EXPECT_EQ(left, (std::set<std::string>{"fitness.png", "species.png", "species-fitness.png",
                                               "network.png", "index.html"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, LabSignalMidWrite,
                         ::testing::Values(SignalCase{"terminate", SIGTERM},
                                           SignalCase{"interrupt", SIGINT},
                                           SignalCase{"hang_up", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Options: usage errors exit 2, other failures 1, each in one line.

struct OptionCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* refusal;  // stderr starts with "zindle-lab: " and this
    std::vector<std::string> unset = {};
    std::vector<std::pair<std::string, std::string>> set = {};
};

std::ostream& operator<<(std::ostream& out, const OptionCase& c) {
    return out << c.name;
}

class LabOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(LabOptions, AreRefusedInOneLineWithTheDocumentedStatus) {
    const OptionCase& c = GetParam();
    ScratchDir scratch;
    writeFile(scratch.file("good.txt"), fallingGenomeText());
    writeFile(scratch.file("binary.txt"), std::string("genome 1\n\x1b[2J\xff\xfe\x01 x\n"));
    writeFile(scratch.file("nul.txt"), std::string("genome 1\nfit\0ness none\n", 24));
    writeFile(scratch.file("bom.txt"), "\xef\xbb\xbfgenome 1\n");
    fs::create_directory(scratch.file("adir"));
    LabSetup setup;
    setup.unset = c.unset;
    setup.set = c.set;
    const LabRun run = runLab(c.args, dirOf(scratch), setup);
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err.rfind(std::string("zindle-lab: ") + c.refusal, 0), 0u) << run.err;
    EXPECT_EQ(lines(run.err), 1) << run.err;
    EXPECT_FALSE(fs::exists(scratch.file("genom.txt")));
}

const OptionCase kOptionCases[] = {
    {"train_empty_seed", {"train", "--seed", ""}, 2, "command line: --seed: expected a value"},
    {"train_empty_courses",
     {"train", "--courses", ""},
     2,
     "command line: --courses: expected a value"},
    {"train_empty_max_frames",
     {"train", "--max-frames", ""},
     2,
     "command line: --max-frames: expected a value"},
    {"train_empty_out", {"train", "--out", ""}, 2, "command line: --out: expected a value"},
    {"score_empty_seed",
     {"score", "good.txt", "--seed", ""},
     2,
     "command line: --seed: expected a value"},
    {"play_empty_seed",
     {"play", "good.txt", "--seed", ""},
     2,
     "command line: --seed: expected a value"},
    {"report_empty_dir", {"report", "--dir", ""}, 2, "command line: --dir: expected a value"},
    {"unknown_subcommand",
     {"frobnicate"},
     2,
     "command line: expected a subcommand (train, play, watch, score, report, sweep, "
     "sweep-run, compare) or --help, got "
     "'frobnicate'"},
    {"help_as_a_word", {"help"}, 2, "command line: expected a subcommand"},
    {"no_subcommand", {}, 2, "command line: "},
    {"unknown_option", {"score", "good.txt", "--fast"}, 2, "command line: "},
    {"number_out_of_range",
     {"train", "--generations", "0"},
     2,
     "--generations: expected a whole number from 1"},
    {"format_unknown", {"report", "--format", "gif"}, 2, "command line: --format"},
    {"genome_file_missing", {"score", "missing.txt"}, 1, "missing.txt: expected"},
    {"genome_file_a_directory", {"score", "adir"}, 1, "adir: expected a genome file"},
    {"checkpoint_a_directory", {"train", "--resume", "adir"}, 1, "adir: expected"},
    {"genome_file_binary",
     {"score", "binary.txt"},
     1,
     "binary.txt: line 2: expected 'fitness <number>' or 'fitness none', got "
     "'\\x1b[2J\\xff\\xfe\\x01 x'"},
    {"report_of_nothing", {"report", "--dir", "adir"}, 1, "adir/genome_fitness.csv: "},
    {"genome_file_with_a_nul",
     {"score", "nul.txt"},
     1,
     "nul.txt: line 2: expected 'fitness <number>' or 'fitness none', got 'fit\\x00ness none'"},
    {"genome_file_with_a_byte_order_mark",
     {"score", "bom.txt"},
     1,
     "bom.txt: line 1: expected 'genome <key>', got '\\xef\\xbb\\xbfgenome 1'"},
    {"option_given_twice",
     {"train", "--seed", "1", "--seed", "2"},
     2,
     "command line: --seed: expected once, given 2 times"},
    {"option_given_twice_with_equals",
     {"score", "good.txt", "--courses=3", "--courses", "4"},
     2,
     "command line: --courses: expected once, given 2 times"},
    {"play_without_a_display",
     {"play", "good.txt"},
     1,
     "play: expected a display",
     {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}},
    // A display named but not there: SDL would fall back to drawing nowhere.
    {"play_on_a_display_not_there",
     {"play", "good.txt"},
     1,
     "play: expected a display to show the window on, got none that could be opened "
     "(DISPLAY=:99; SDL fell back to its offscreen driver)",
     {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"},
     {{"DISPLAY", ":99"}}},
    {"play_on_a_display_misnamed",
     {"play", "good.txt"},
     1,
     "play: expected a display to show the window on, got none that could be opened "
     "(DISPLAY=garbage;",
     {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"},
     {{"DISPLAY", "garbage"}}},
    {"play_on_a_wayland_display_not_there",
     {"play", "good.txt"},
     1,
     "play: expected a display to show the window on, got none that could be opened "
     "(WAYLAND_DISPLAY=wayland-9;",
     {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"},
     {{"WAYLAND_DISPLAY", "wayland-9"}}},
};

INSTANTIATE_TEST_SUITE_P(Options, LabOptions, ::testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LabOptions, VersionIsPrinted) {
    ScratchDir scratch;
    const LabRun run = runLab({"--version"}, dirOf(scratch));
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("zindle-lab ", 0), 0u) << run.out;
    EXPECT_EQ(lines(run.out), 1) << run.out;
}

TEST(LabOptions, TrainMakesItsOutputFolderWithItsParents) {
    ScratchDir scratch;
    train("3", "new/run/folder", dirOf(scratch));
    EXPECT_TRUE(fs::exists(scratch.file("new/run/folder/genom.txt")));
}

// A byte-order mark is not a setting: the same run, the same score.
TEST(LabOptions, AConfigurationStartingWithAByteOrderMarkIsTheSameConfiguration) {
    ScratchDir scratch;
    const std::string dir = dirOf(scratch);
    writeFile(scratch.file("plain.txt"), readFile(ZINDLE_CONFIG));
    writeFile(scratch.file("marked.txt"), "\xEF\xBB\xBF" + readFile(ZINDLE_CONFIG));
    for (const char* config : {"plain.txt", "marked.txt"}) {
        std::vector<std::string> args = shortTrain("4", std::string("out-") + config);
        *(std::find(args.begin(), args.end(), std::string("--config")) + 1) = config;
        const LabRun run = runLab(args, dir);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    EXPECT_EQ(resultsIn(scratch.file("out-marked.txt")), resultsIn(scratch.file("out-plain.txt")));
    const LabRun score = runLab(
        {"score", "out-marked.txt/genom.txt", "--config", "marked.txt", "--courses", "2"}, dir);
    EXPECT_EQ(score.status, 0) << score.err;
}

// Without --seed the table alone could not be made again: the seed drawn is
// told beside it, and repeats it.
TEST(LabOptions, ScoreCsvTellsTheSeedItDrew) {
    ScratchDir scratch;
    const std::string dir = dirOf(scratch);
    writeFile(scratch.file("good.txt"), fallingGenomeText());
    const LabRun drawn = runLab({"score", "good.txt", "--courses", "3", "--csv"}, dir);
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    ASSERT_EQ(drawn.err.rfind("seed ", 0), 0u) << drawn.err;
    const std::string seed = drawn.err.substr(5, drawn.err.find('\n') - 5);
    const LabRun again =
        runLab({"score", "good.txt", "--courses", "3", "--csv", "--seed", seed}, dir);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, drawn.out);
    EXPECT_EQ(again.err, "");
}

// A checkpoint further on than the run asked for would play nothing, silently.
TEST(LabOptions, ResumingWithFewerGenerationsThanPlayedIsRefused) {
    ScratchDir scratch;
    std::vector<std::string> args = shortTrain("6", "out");
    args.insert(args.end(), {"--checkpoint-every", "2"});
    const LabRun first = runLab(args, dirOf(scratch));
    ASSERT_EQ(first.status, 0) << first.err;
    const LabRun resumed = runLab({"train", "--resume", "out/checkpoint.txt", "--generations", "1",
                                   "--out", "out", "--config", ZINDLE_CONFIG},
                                  dirOf(scratch));
    ASSERT_TRUE(resumed.exited);
    EXPECT_EQ(resumed.status, 2) << resumed.err;
    EXPECT_EQ(resumed.err,
              "zindle-lab: --generations: expected at least the 2 generations "
              "out/checkpoint.txt has played, got 1\n");
}

// The progress lines number the generations as the tables do.
TEST(LabOptions, ProgressCountsGenerationsAsTheTablesDo) {
    ScratchDir scratch;
    const LabRun run = runLab(shortTrain("5", "out"), dirOf(scratch));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string table = readFile(scratch.file("out/genome_fitness.csv"));
    EXPECT_NE(table.find("\n0,"), std::string::npos);
    EXPECT_NE(table.find("\n1,"), std::string::npos);
    EXPECT_NE(run.out.find("generation 0/1 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("generation 1/1 "), std::string::npos) << run.out;
}

// ---- Before the work: what can be found at the start is refused there,
// before the first generation, and a run refused makes no folder.

struct BeforeWorkCase {
    const char* name;
    std::function<void(const ScratchDir&)> prepare;
    std::vector<std::string> args;
    LabSetup setup;
    const char* refusal;  // stderr starts with "zindle-lab: " and this
    const char* absent;   // a path the refused run must not have made
};

std::ostream& operator<<(std::ostream& out, const BeforeWorkCase& c) {
    return out << c.name;
}

class LabBeforeWork : public ::testing::TestWithParam<BeforeWorkCase> {};

TEST_P(LabBeforeWork, IsRefusedBeforeTheFirstGeneration) {
    const BeforeWorkCase& c = GetParam();
    ScratchDir scratch;
    c.prepare(scratch);
    const LabRun run = runLab(c.args, dirOf(scratch), c.setup);
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err.rfind(std::string("zindle-lab: ") + c.refusal, 0), 0u) << run.err;
    EXPECT_EQ(lines(run.err), 1) << run.err;
    EXPECT_EQ(run.out.find("generation"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(scratch.file(c.absent))) << c.absent;
}

LabSetup withFileSizeLimit(long bytes) {
    LabSetup setup;
    setup.fileSizeLimit = bytes;
    return setup;
}

LabSetup withOutput(LabSetup::Output output) {
    LabSetup setup;
    setup.output = output;
    return setup;
}

void nothing(const ScratchDir&) {}

const BeforeWorkCase kBeforeWorkCases[] = {
    // An empty probe file would pass on a full disk.
    {"full_disk", nothing, shortTrain("1", "out/run"), withFileSizeLimit(100),
     "out/run: expected a folder the results can be written to (File too large)", "out"},
    {"genome_file_a_folder",
     [](const ScratchDir& s) { fs::create_directories(s.file("out/genom.txt")); },
     shortTrain("1", "out"),
     {},
     "out/genom.txt: expected a file the results can replace, got a folder",
     "out/run.txt"},
    {"checkpoint_a_folder",
     [](const ScratchDir& s) { fs::create_directories(s.file("out/checkpoint.txt")); },
     shortTrain("1", "out"),
     {},
     "out/checkpoint.txt: expected a file the results can replace, got a folder",
     "out/run.txt"},
    {"out_a_plain_file",
     [](const ScratchDir& s) { writeFile(s.file("out"), "notes\n"); },
     shortTrain("1", "out"),
     {},
     "out: expected a folder the results can be written to (it is a file)",
     "out/run.txt"},
    {"out_beneath_a_plain_file",
     [](const ScratchDir& s) { writeFile(s.file("notes"), "notes\n"); },
     shortTrain("1", "notes/out"),
     {},
     "notes/out: expected a folder the results can be written to (notes/out: Not a directory)",
     "notes/out"},
    {"standard_output_full", nothing, shortTrain("1", "out/run"),
     withOutput(LabSetup::Output::Full), "standard output: cannot write the progress", "out"},
    {"configuration_missing",
     nothing,
     {"train", "--out", "out/run", "--config", "missing.txt", "--generations", "1"},
     {},
     "missing.txt: cannot read configuration file (No such file or directory)",
     "out"},
};

INSTANTIATE_TEST_SUITE_P(BeforeWork, LabBeforeWork, ::testing::ValuesIn(kBeforeWorkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two runs writing one folder would leave a mix of both: the second is
// refused while the first holds the folder.
TEST(LabBeforeWork, ABusyOutputFolderIsRefused) {
    ScratchDir scratch;
    fs::create_directories(scratch.file("out"));
    const int held = ::open(scratch.file("out").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const LabRun run = runLab(shortTrain("1", "out"), dirOf(scratch));
    ::close(held);
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err,
              "zindle-lab: out: expected a folder no other run is writing to (another "
              "zindle-lab train holds it)\n");
    EXPECT_TRUE(fs::is_empty(scratch.file("out")));
    // Free again, the folder takes the run.
    train("1", "out", dirOf(scratch));
}

// ---- Leftovers and the checkpoint: a folder holds one run's result.

// Temporaries that a run killed outright (SIGKILL) could not remove are
// removed by the next run in the folder; other files are left alone.
TEST(LabLeftovers, TheNextRunRemovesTheTemporariesOfAKilledOne) {
    ScratchDir scratch;
    fs::create_directories(scratch.file("out"));
    for (const char* name : {"checkpoint.txt.tmp-Ab12Cd", "genom.txt.tmp-Zz99Yy-earlier",
                             "run.txt.tmp-000000", "notes.txt"}) {
        writeFile(scratch.file(std::string("out/") + name), "left\n");
    }
    train("1", "out", dirOf(scratch));
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(scratch.file("out"))) {
        left.insert(entry.path().filename().string());
    }
    // watch/: what the run publishes for watchers, beside its result.
    EXPECT_EQ(left,
              (std::set<std::string>{"genom.txt", "genome_fitness.csv", "species_sizes.csv",
                                     "species_fitness.csv", "run.txt", "notes.txt", "watch"}));
}

// A checkpoint beside a later run's results would, resumed, overwrite them
// with the earlier run's: it goes with the result it was taken in.
TEST(LabLeftovers, TheCheckpointBelongsToTheResult) {
    ScratchDir scratch;
    std::vector<std::string> checkpointed = shortTrain("1", "out");
    checkpointed.insert(checkpointed.end(), {"--checkpoint-every", "1"});
    const LabRun first = runLab(checkpointed, dirOf(scratch));
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_TRUE(fs::exists(scratch.file("out/checkpoint.txt")));

    const LabRun second = runLab(withReplace(shortTrain("2", "out")), dirOf(scratch));
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_FALSE(fs::exists(scratch.file("out/checkpoint.txt")));
}

// A second train into a folder with a run's results (--out left at the
// working directory, say) replaces them only when asked, or when it
// resumes that same run.
TEST(LabLeftovers, AnotherRunsResultsAreReplacedOnlyWhenAsked) {
    ScratchDir scratch;
    std::vector<std::string> checkpointed = shortTrain("1", "out");
    checkpointed.insert(checkpointed.end(), {"--checkpoint-every", "1"});
    ASSERT_EQ(runLab(checkpointed, dirOf(scratch)).status, 0);
    const std::string before = resultsIn(scratch.file("out"));

    const LabRun refused = runLab(shortTrain("2", "out"), dirOf(scratch));
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_EQ(refused.err,
              "zindle-lab: out: expected a folder without another run's results, "
              "got run.txt or genom.txt; give --replace to replace them, or another "
              "--out\n");
    EXPECT_EQ(resultsIn(scratch.file("out")), before);

    // The same run resumed from its own checkpoint goes on in its folder.
    std::vector<std::string> resumed = {"train",       "--resume",      "out/checkpoint.txt",
                                        "--out",       "out",           "--config",
                                        ZINDLE_CONFIG, "--generations", "4"};
    const LabRun own = runLab(resumed, dirOf(scratch));
    EXPECT_EQ(own.status, 0) << own.err;

    const LabRun replaced = runLab(withReplace(shortTrain("2", "out")), dirOf(scratch));
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_NE(readFile(scratch.file("out/run.txt")).find("seed 2\n"), std::string::npos);
}

// ---- What a run tells.

TEST(LabMessages, OneGenerationIsOneGeneration) {
    ScratchDir scratch;
    std::vector<std::string> args = shortTrain("1", "out");
    args[2] = "1";  // --generations
    const LabRun run = runLab(args, dirOf(scratch));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(" after 1 generation, best fitness "), std::string::npos) << run.out;
}

// A picture cut short by a full disk is told by the reason the disk gave,
// not by what the cut file lacks.
TEST(LabMessages, AReportOnAFullDiskSaysWhy) {
    ScratchDir scratch;
    train("1", "run", dirOf(scratch));
    LabSetup setup;
    setup.fileSizeLimit = 1000;
    const LabRun run = runLab({"report", "--dir", "run", "--out", "out"}, dirOf(scratch), setup);
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "zindle-lab: out/fitness.png: cannot write (File too large)\n");
}

// A report says what it is doing, and where its page went.
TEST(LabMessages, ReportTellsItsStepsAndWhereItsPageIs) {
    ScratchDir scratch;
    train("1", "run", dirOf(scratch));
    const LabRun run = runLab({"report", "--dir", "run", "--out", "out"}, dirOf(scratch));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("reading run\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("drawing network.png\n"), std::string::npos) << run.out;
    const std::string last = "wrote out/index.html\n";
    ASSERT_GE(run.out.size(), last.size());
    EXPECT_EQ(run.out.substr(run.out.size() - last.size()), last) << run.out;
}

}  // namespace

}  // namespace lab
