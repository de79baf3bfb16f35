// zindle-lab under hostile use, one table per class of fault: output that is
// lost, results that must stay whole, signals in the middle of writing, and
// the command line.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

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

#include "lab_files.h"
#include "lab_process.h"
#include "neat/genome/genome_text.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// The folder is found by asking for a path in it and taking the parent, so the name "x" does not
// matter. The tests run the program there, which is why their arguments can be plain relative
// names such as good.txt and out.
std::string dirOf(const ScratchDir& scratch) {
    return fs::path(scratch.file("x")).parent_path().string();
}

// One output node, key 0, with no connection leading to it: what it gives rests on the bias of
// -3.0 and not on the inputs, so the file is small and the genome acts alike on every course.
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
    // The seed is left to the caller because the result cases need two runs that differ. The same
    // seed would write the same files again, and a result that had been overwritten would look
    // untouched.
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

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves this helper but not its
// caller: the failure is recorded and the calling test goes on.
void train(const std::string& seed, const std::string& out, const std::string& workDir) {
    const LabRun run = runLab(shortTrain(seed, out), workDir);
    ASSERT_TRUE(run.exited && run.status == 0) << run.err;
}

// Takes the folder's own entries and does not go down into subfolders. Anything but a regular file
// gets a fixed marker, so a directory set in a file's place compares equal before and after, and
// shows as changed if a file takes its name.
std::map<std::string, std::string> contentsOf(const fs::path& dir) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(dir)) {
        contents[entry.path().filename().string()] =
            entry.is_regular_file() ? readFile(entry.path()) : std::string("<not a file>");
    }
    return contents;
}

// Counts line ends, not pieces of text: "a\nb" gives 1 and "a" gives 0. Where a test expects 1,
// the message must therefore end with its newline as well as hold no other.
int lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// ---- Streams: what was printed and lost is a failure, told in one line.

struct StreamCase {
    const char* name;
    std::vector<std::string> args;
    LabSetup::Output output;
};

// GoogleTest prints a parameter with this operator when a case fails; without it the message would
// show the struct's raw bytes. It has to stand in the namespace of the struct to be found.
std::ostream& operator<<(std::ostream& out, const StreamCase& c) {
    return out << c.name;
}

class LabLostOutput : public ::testing::TestWithParam<StreamCase> {};

TEST_P(LabLostOutput, IsAFailureToldInOneLine) {
    const StreamCase c = GetParam();
    ScratchDir scratch;
    // Written for every case, though just the score cases read it, so that they have a valid
    // genome and the lost output is what is left to fail.
    writeFile(scratch.file("good.txt"), fallingGenomeText());
    LabSetup setup;
    setup.output = c.output;
    const LabRun run = runLab(c.args, dirOf(scratch), setup);
    // Asserted before the status is looked at, since a process ended by a signal, as by SIGPIPE,
    // has no exit status to compare.
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, 1) << run.err;
    // rfind with position 0 can match at the very start and nowhere else, so this asks whether the
    // text starts with the prefix. The rest of the line is left open.
    EXPECT_EQ(run.err.rfind("zindle-lab: standard output: cannot write ", 0), 0u) << run.err;
    EXPECT_EQ(lines(run.err), 1) << run.err;
}

// Score, score with --csv, train and the general help run against both kinds of lost output; the
// help of train and the version run against the full one. The two differ in when a write fails: a
// closed descriptor refuses at once, while buffered text may meet a full device as late as the
// last flush.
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

// The case name becomes part of the test's name, so names must be unique within a table and hold
// nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Streams, LabLostOutput, ::testing::ValuesIn(kStreamCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Atomic results: a failed run leaves the earlier result whole.

struct ResultCase {
    const char* name;
    // Makes the earlier result in "out" and spoils the way for the next one.
    std::function<void(const ScratchDir&)> prepare;
    std::vector<std::string> args;
    // Applies to the run under test and not to prepare, whose runs use the default setup, so the
    // earlier result is written in full. Cases that fail for another reason give 0.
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
    // Taken after prepare, so a directory planted there counts as part of what must survive the
    // failed run.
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
    // Two passes are needed: this one finds names that were added, the next one names that are
    // gone or whose content differs.
    for (const auto& [name, content] : after) {
        EXPECT_TRUE(before.count(name) == 1) << name << " is new";
    }
    for (const auto& [name, content] : before) {
        // The count comes first because at() throws for a name that is gone, which would end the
        // test without saying which file it was.
        EXPECT_TRUE(after.count(name) == 1 && after.at(name) == content) << name << " changed";
    }
}

// A file cannot be renamed over a directory, so a directory under a result's name makes the run
// fail at that one file while the others could still be put in place. The earlier result comes
// from seed 1 and the failing run from seed 2, so a file replaced too soon shows up as changed.
const ResultCase kResultCases[] = {
    {"train_genome_file_a_directory",
     [](const ScratchDir& s) {
         train("1", "out", dirOf(s));
         // The file has to go first: create_directory cannot take a name that a file holds.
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
     shortTrain("2", "out"), 2000, "genom.txt"},
    {"report_last_picture_a_directory",
     [](const ScratchDir& s) {
         // Two runs with different seeds, so that the second report is drawn from other data than
         // the first and a picture it replaced can be told from the earlier one.
         train("1", "run1", dirOf(s));
         train("2", "run2", dirOf(s));
         const LabRun first = runLab({"report", "--dir", "run1", "--out", "out"}, dirOf(s));
         // The first report must succeed, or there would be no earlier result to keep. In a lambda
         // the assertion leaves just the lambda, which must return void for it.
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
    // Made before the report starts because is_empty throws for a path that does not exist, and
    // the loop below asks at once.
    fs::create_directories(out);
    LabProcess report({"report", "--dir", "run", "--out", "out"}, dirOf(scratch));
    bool sent = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls without a pause, as the time between the first file and the end of the report may be
    // short. The loop ends when the signal is sent, when the report ends by itself, or after 60
    // seconds, so a report that hangs cannot hold the test here.
    while (!sent && report.running() && std::chrono::steady_clock::now() < deadline) {
        if (!fs::is_empty(out)) {
            report.signal(c.signal);
            sent = true;
        }
    }
    const LabRun run = report.wait(60);
    // If no signal was sent, the checks below would say nothing about signals, so the test stops
    // here.
    ASSERT_TRUE(sent) << "the report ended before a file showed: " << run.err;
    // The parent must see a death by signal. A handler that tidied up and then called exit would
    // leave the folder clean and still fail here, since a shell or a supervisor could not tell
    // that the run was interrupted.
    EXPECT_FALSE(run.exited) << "expected an end by the signal, got status " << run.status << ": "
                             << run.err;
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(out)) {
        left.insert(entry.path().filename().string());
    }
    // Either nothing, or (had the signal come after the renames) the whole report.
    if (!left.empty()) {
        // All five or none: a report with some of its files, even whole ones, fails, and so does
        // any temporary name. A set is used because directory_iterator gives entries in no fixed
        // order.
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
    // Environment variables taken away for the run. The default lets the cases that need none
    // leave the field out.
    std::vector<std::string> unset = {};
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
    // An empty folder that serves as a genome file, as a checkpoint and as a run folder without
    // tables.
    fs::create_directory(scratch.file("adir"));
    LabSetup setup;
    setup.unset = c.unset;
    const LabRun run = runLab(c.args, dirOf(scratch), setup);
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err.rfind(std::string("zindle-lab: ") + c.refusal, 0), 0u) << run.err;
    EXPECT_EQ(lines(run.err), 1) << run.err;
    // A refusal has to come before any result is written, so no genom.txt may appear in the folder
    // the run works in.
    EXPECT_FALSE(fs::exists(scratch.file("genom.txt")));
}

// Each refusal is a prefix, given as far as the case cares: "command line: " alone leaves the
// wording free, while the unknown subcommand pins the whole list, which must change along with the
// subcommands. The display case unsets three variables so that it fails alike on a desktop and on
// a machine without a screen.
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
     "command line: expected a subcommand (train, play, score, report, sweep, sweep-run, "
     "compare) or --help, got "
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
    {"play_without_a_display",
     {"play", "good.txt"},
     1,
     "play: expected a display",
     {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}},
};

INSTANTIATE_TEST_SUITE_P(Options, LabOptions, ::testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST that shares its name with the fixture above but does not use it. The table's tests
// run under Options/LabOptions, so the two groups stay apart.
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
        // The results go to folders named out-plain.txt and out-marked.txt, one for each
        // configuration. The next line swaps the value after --config, which relies on shortTrain
        // giving that option with a value behind it.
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
    // The 5 is the length of "seed ". For "seed 42\n" the newline is at 7, so two characters are
    // taken from position 5: "42".
    const std::string seed = drawn.err.substr(5, drawn.err.find('\n') - 5);
    const LabRun again =
        runLab({"score", "good.txt", "--courses", "3", "--csv", "--seed", seed}, dir);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, drawn.out);
    // With the seed given there is nothing to tell, so standard error stays empty.
    EXPECT_EQ(again.err, "");
}

// A checkpoint further on than the run asked for would play nothing, silently.
TEST(LabOptions, ResumingWithFewerGenerationsThanPlayedIsRefused) {
    ScratchDir scratch;
    std::vector<std::string> args = shortTrain("6", "out");
    // shortTrain plays two generations, so a checkpoint every 2 is written once both are played.
    // Asking for 1 on resuming is then below what it holds.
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
    // The newline before the number ties the match to the start of a row after the heading; a bare
    // "0," would also match inside another value.
    EXPECT_NE(table.find("\n0,"), std::string::npos);
    EXPECT_NE(table.find("\n1,"), std::string::npos);
    // Two generations are numbered 0 and 1, hence the range 0-1. Counting from 1 would print 1 and
    // 2 and no longer match the table's rows.
    EXPECT_NE(run.out.find("generation 0 of 0-1 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("generation 1 of 0-1 "), std::string::npos) << run.out;
}

}  // namespace
