/*
 * Runs zindle-lab as a separate process and judges it by its exit status, its output and the files
 * it leaves. Each test works in a scratch folder of its own, so relative names in the arguments
 * resolve there. Two tables of cases drive the help texts and the refused inputs; single tests
 * cover the stated defaults, a training run with its scoring, and play. The test that must act
 * while the program runs holds a LabProcess and calls running, signal and wait in that order; the
 * others use runLab.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "lab/train/train_settings.h"
#include "lab_process.h"
#include "neat/genome/genome_text.h"
#include "support/lab_files.h"
#include "support/scratch_dir.h"

namespace lab {

namespace fs = std::filesystem;

namespace {

// A genome the shipped configuration accepts: no connection, never jumps.
std::string fallingGenomeText() {
    neat::Genome genome;
    genome.key = 5;
    genome.numOutputs = 1;
    neat::NodeGene output;
    // Without connections the output node has only its bias to go by, so its answer is the same on
    // every frame.
    output.bias = -3.0;
    genome.nodes[0] = output;
    return neat::toText(genome);
}

// Asks for the path of a made-up name and drops that name again, which leaves the folder all
// scratch files share.
std::string dirOf(const ScratchDir& scratch) {
    return fs::path(scratch.file("x")).parent_path().string();
}

// An empty subcommand stands for the help of the program itself.
struct HelpCase {
    const char* subcommand;
    const char* listed;  // an option its help must name
};

// googletest prints a failing parameter with this operator; without it the message would show the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const HelpCase& c) {
    return out << c.subcommand;
}

class LabHelp : public ::testing::TestWithParam<HelpCase> {};

TEST_P(LabHelp, EverySubcommandDescribesItsOptions) {
    const HelpCase c = GetParam();
    ScratchDir scratch;
    std::vector<std::string> args;
    // An empty string would still reach the program as an argument of its own, so it is left out.
    if (*c.subcommand != '\0') {
        args.push_back(c.subcommand);
    }
    args.push_back("--help");
    const LabRun run = runLab(args, dirOf(scratch));
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Usage: zindle-lab"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.listed), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Subcommands, LabHelp,
                         ::testing::Values(HelpCase{"", "train"}, HelpCase{"", "\n  play "},
                                           HelpCase{"train", "--resume"},
                                           HelpCase{"train", "--max-frames"},
                                           HelpCase{"play", "--index"}, HelpCase{"score", "--csv"}),
                         [](const auto& info) {
                             // googletest wants unique names of letters, digits and underscores.
                             // The empty subcommand becomes "program", and the index tells cases
                             // of one subcommand apart: program_0, program_1, train_2, train_3.
                             return std::string(*info.param.subcommand ? info.param.subcommand
                                                                       : "program") +
                                    "_" + std::to_string(info.index);
                         });

// The line of `help` that describes `option`; empty if there is none.
std::string helpLineOf(const std::string& help, const std::string& option) {
    // The line break and two spaces tie the match to the start of an entry, and the space after it
    // to the end of the name: "--courses" is found neither inside "--test-courses" nor in
    // "--courses-of".
    const std::size_t at = help.find("\n  " + option + " ");
    if (at == std::string::npos) {
        return "";
    }
    // at is the line break before the entry, so the text starts at at + 1. On a last line without
    // a line break find gives npos, and substr stops at the end of the help.
    return help.substr(at + 1, help.find('\n', at + 1) - at - 1);
}

// Whether `line` holds `number` as a whole number: not a part of a longer one.
bool namesNumber(const std::string& line, const std::string& before, long number) {
    const std::string text = before + std::to_string(number);
    for (std::size_t at = line.find(text); at != std::string::npos; at = line.find(text, at + 1)) {
        const std::size_t end = at + text.size();
        // A digit right after the match means a longer number: looking for "default 10" in
        // "default 100" finds the text, sees the second 0 and searches on from the next position.
        if (end == line.size() || std::isdigit(static_cast<unsigned char>(line[end])) == 0) {
            return true;
        }
    }
    return false;
}

// train's help states the values the run takes when an option is not given,
// so it cannot say one thing while the run does another.
TEST(TrainHelp, StatesTheDefaultsTheRunUses) {
    // before is the text that must stand directly in front of the value in the option's help line;
    // it may be empty.
    struct Stated {
        const char* option;
        const char* before;
        long value;
    };
    // The values are the constants themselves, so a changed default fails here until the help
    // follows. Two options appear twice because their line states two numbers, such as the default
    // of --validation-courses and its upper bound.
    const Stated stated[] = {
        {"--generations", "", DEFAULT_GENERATIONS},
        {"--courses", "default ", DEFAULT_COURSES},
        {"--max-frames", "default ", DEFAULT_MAX_FRAMES},
        {"--validation-courses", "default ", DEFAULT_VALIDATION_COURSES},
        {"--validation-courses", "to ", game::COURSE_FRAME_CAP},
        {"--candidates", "default ", DEFAULT_CANDIDATES},
        {"--hard-courses", "default ", DEFAULT_HARD_COURSES},
        {"--restart-after", "default ", DEFAULT_RESTART_AFTER},
        {"--test-courses", "default ", DEFAULT_TEST_COURSES},
        {"--test-courses", "validation, ", DEFAULT_TEST_COURSES_WITHOUT_VALIDATION},
    };
    ScratchDir scratch;
    const LabRun run = runLab({"train", "--help"}, dirOf(scratch));
    ASSERT_TRUE(run.exited);
    ASSERT_EQ(run.status, 0) << run.err;
    for (const Stated& s : stated) {
        const std::string line = helpLineOf(run.out, s.option);
        // Stops at a missing entry, since an empty line would only fail the number check with a
        // less telling message.
        ASSERT_FALSE(line.empty()) << s.option << " missing from\n" << run.out;
        EXPECT_TRUE(namesNumber(line, s.before, s.value))
            << s.option << ": expected '" << s.before << s.value << "' in\n"
            << line;
    }
}

// args are passed as they stand, with file names that prepareInputs() writes or deliberately
// leaves out.
struct BadInputCase {
    const char* name;
    std::vector<std::string> args;
    const char* refusal;  // stderr starts with "zindle-lab: " and this
};

std::ostream& operator<<(std::ostream& out, const BadInputCase& c) {
    return out << c.name;
}

class LabBadInput : public ::testing::TestWithParam<BadInputCase> {};

// Files every case can point at: a good genome, a malformed one,
// configurations with a bad line, too large to read, or whose networks the
// game cannot drive, and a plain file.
void prepareInputs(const ScratchDir& scratch) {
    writeFile(scratch.file("good.txt"), fallingGenomeText());
    writeFile(scratch.file("bad.txt"), "genome 1\nfitness many\nend\n");
    // Gives the shipped configuration with one passage replaced. If the passage is no longer
    // there, find returns npos and replace throws std::out_of_range, so a case can't go on with an
    // unchanged file.
    const auto changed = [](const std::string& from, const std::string& to) {
        std::string config = readFile(ZINDLE_CONFIG);
        return config.replace(config.find(from), from.size(), to);
    };
    // Still well-formed, so it gets past the parser and is refused for its meaning: 3 inputs where
    // 4 are expected.
    writeFile(scratch.file("misfit.txt"), changed("num_inputs = 4", "num_inputs = 3"));
    writeFile(scratch.file("badline.txt"),
              changed("population_size = 3000", "population_size = many"));
    // 1.8 MB: over the one limit that zindle holds to as well.
    writeFile(scratch.file("large.txt"), readFile(ZINDLE_CONFIG) + std::string(1'800'000, '\n'));
    // Serves two cases: --out naming the file itself, and --out naming a folder below it.
    writeFile(scratch.file("afile"), "not a folder\n");
    // Bears the name train gives its result, so a run that starts in spite of bad input with --out
    // . would overwrite it.
    writeFile(scratch.file("genom.txt"), "an earlier result\n");
}

// Each case gets all the inputs, used or not. The refusal must leave the number of entries in the
// folder and the earlier result as they were.
TEST_P(LabBadInput, GetsOneLineNamingWhatIsWrongAndWritesNothing) {
    const BadInputCase c = GetParam();
    ScratchDir scratch;
    prepareInputs(scratch);
    const auto before = std::distance(fs::directory_iterator(dirOf(scratch)), {});

    const LabRun run = runLab(c.args, dirOf(scratch));
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_NE(run.status, 0);
    // rfind with position 0 tries only the start of the text, so this asks whether stderr begins
    // with the refusal.
    EXPECT_EQ(run.err.rfind(std::string("zindle-lab: ") + c.refusal, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(readFile(scratch.file("genom.txt")), "an earlier result\n");
    // The files that caught the output are gone by now, since wait() removes them, so they don't
    // disturb the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(dirOf(scratch)), {}), before);
}

// good.txt holds a single genome, numbered 0, so --index 1 is the first number past its end. The
// same file serves as the well-formed file that is no checkpoint.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabBadInput,
    ::testing::Values(
        BadInputCase{
            "score_missing_genome_file", {"score", "missing.txt"}, "missing.txt: expected"},
        BadInputCase{
            "score_malformed_genome_file", {"score", "bad.txt"}, "bad.txt: line 2: expected"},
        BadInputCase{"score_index_past_the_file",
                     {"score", "good.txt", "--index", "1"},
                     "good.txt: expected a genome number 1"},
        BadInputCase{"score_courses_not_a_number",
                     {"score", "good.txt", "--courses", "ten"},
                     "--courses: expected a whole number"},
        BadInputCase{"score_courses_of_an_unknown_stream",
                     {"score", "good.txt", "--courses-of", "holdout"},
                     "command line: --courses-of: holdout not in"},
        BadInputCase{"score_unfit_configuration",
                     {"score", "good.txt", "--config", "misfit.txt"},
                     "misfit.txt: [genome] num_inputs: expected 4"},
        BadInputCase{"play_missing_genome_file", {"play", "missing.txt"}, "missing.txt: expected"},
        BadInputCase{"play_negative_index",
                     {"play", "good.txt", "--index", "-1"},
                     "--index: expected a whole number"},
        BadInputCase{"train_configuration_with_a_bad_line",
                     {"train", "--config", "badline.txt", "--out", "."},
                     "badline.txt: line 11: [run] population_size: expected a whole number"},
        BadInputCase{"train_configuration_too_large",
                     {"train", "--config", "large.txt", "--out", "."},
                     "large.txt: cannot read configuration file (it is larger than the limit of "
                     "1048576 bytes)"},
        BadInputCase{"train_unfit_configuration",
                     {"train", "--config", "misfit.txt", "--out", "."},
                     "misfit.txt: [genome] num_inputs: expected 4"},
        BadInputCase{"train_out_under_a_file",
                     {"train", "--out", "afile/dir"},
                     "afile/dir: expected a folder"},
        BadInputCase{"train_out_a_file", {"train", "--out", "afile"}, "afile: expected a folder"},
        BadInputCase{"train_generations_zero",
                     {"train", "--generations", "0"},
                     "--generations: expected a whole number from 1"},
        BadInputCase{
            "train_seed_negative", {"train", "--seed", "-3"}, "--seed: expected a whole number"},
        BadInputCase{"train_threads_fraction",
                     {"train", "--threads", "1.5"},
                     "--threads: expected a whole number"},
        BadInputCase{"train_resume_missing",
                     {"train", "--resume", "gone.txt"},
                     "gone.txt: expected a zindle-lab checkpoint"},
        BadInputCase{"train_resume_not_a_checkpoint",
                     {"train", "--resume", "good.txt"},
                     "good.txt: line 1: expected"}),
    [](const auto& info) { return std::string(info.param.name); });

// The worked example of the README: train, then score the result.
TEST(LabProgram, TrainsThenScoresItsChampion) {
    ScratchDir scratch;
    const std::string dir = dirOf(scratch);
    fs::create_directories(scratch.file("results"));
    // Two generations and a low frame cap keep the training short; the fixed seed makes the run's
    // first line predictable.
    const LabRun train = runLab({"train", "--generations", "2", "--seed", "3", "--max-frames",
                                 "2000", "--out", "results", "--test-courses", "1000"},
                                dir);
    ASSERT_TRUE(train.exited);
    ASSERT_EQ(train.status, 0) << train.err;
    // Into a file: plain lines, none rewritten in place.
    EXPECT_EQ(train.out.find('\r'), std::string::npos);
    // The line break belongs to the match, so "seed 30" would not pass for "seed 3".
    EXPECT_NE(train.out.find("seed 3\n"), std::string::npos) << train.out;
    // Generations count from 0 here: a run of 2 ends with number 1 of 1.
    EXPECT_NE(train.out.find("generation 1/1"), std::string::npos) << train.out;
    for (const char* name : {"genom.txt", "genome_fitness.csv", "species_sizes.csv",
                             "species_fitness.csv", "run.txt"}) {
        EXPECT_TRUE(fs::exists(fs::path(dir) / "results" / name)) << name;
    }

    const LabRun score =
        runLab({"score", "results/genom.txt", "--courses", "4", "--seed", "1"}, dir);
    ASSERT_TRUE(score.exited);
    ASSERT_EQ(score.status, 0) << score.err;
    EXPECT_NE(score.out.find("survived to the cap"), std::string::npos) << score.out;
    EXPECT_NE(score.out.find("10th percentile"), std::string::npos) << score.out;

    const LabRun csv =
        runLab({"score", "results/genom.txt", "--courses", "4", "--seed", "1", "--csv"}, dir);
    ASSERT_EQ(csv.status, 0) << csv.err;
    // The header must come first and the row of course 1 directly after it.
    EXPECT_EQ(csv.out.rfind("course,frames,survived\n1,", 0), 0u) << csv.out;
    // One header line and one for each of the 4 courses make 5.
    EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 5) << csv.out;
}

// SDL turns the terminate signal into the window's close request.
TEST(LabProgram, PlayRunsUntilTheWindowIsClosedThenEndsWithStatusZero) {
    ScratchDir scratch;
    writeFile(scratch.file("good.txt"), fallingGenomeText());
    // Declared after scratch and so destroyed before it: if an assertion ends the test early, the
    // player is killed before its folder goes.
    LabProcess play({"play", "good.txt", "--seed", "4"}, dirOf(scratch));
    // Long enough for several courses of a falling ball (39 frames each).
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(play.running()) << "play ended before its window was closed";
    play.signal(SIGTERM);
    const LabRun run = play.wait(30);
    // A process ended by SIGTERM itself would have exited false, so this shows that the signal was
    // handled as a close request.
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

// zindle-lab shows no window itself: play hands its command line to the
// player program beside it. A zindle-lab alone says so in one line.
TEST(LabProgram, PlayWithoutThePlayerBesideItFailsInOneLineNamingIt) {
    ScratchDir scratch;
    writeFile(scratch.file("good.txt"), fallingGenomeText());
    const fs::path alone = scratch.file("alone");
    fs::create_directories(alone);
    // Only this one program is copied, so the new folder holds no player beside it.
    fs::copy_file(ZINDLE_LAB_PROGRAM, alone / "zindle-lab");
    LabSetup setup;
    setup.program = (alone / "zindle-lab").string();
    const LabRun run = runLab({"play", "good.txt", "--seed", "4"}, dirOf(scratch), setup, 30);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 1);
    // The message gives the path with its links resolved, so the expected text is built from the
    // canonical folder; a temporary folder may itself lie behind a link.
    EXPECT_EQ(run.err, "zindle-lab: " + (fs::canonical(alone) / "zindle-lab-play").string() +
                           ": expected the program that shows play's window beside zindle-lab "
                           "(No such file or directory)\n");
    EXPECT_EQ(run.out, "");
}

}  // namespace

}  // namespace lab
