/*
 * Checks that a training run resumed from a damaged, edited or mismatched checkpoint stops with a
 * message naming the line or option at fault and leaves the output folder as it was. The fixture
 * trains for two generations in a scratch folder and keeps the checkpoint's text. Tests alter that
 * text, the configuration or the settings and resume through runTraining, mostly by way of
 * refusalOf, which returns the message of the LabError thrown. One test shows the opposite: a
 * configuration that differs only in comments and blank lines is taken up. Some edits get a fresh
 * checksum, which separates refusals by content from refusals by checksum.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "lab/common/lab_error.h"
#include "lab/train/lab_training.h"
#include "support/lab_files.h"
#include "support/scratch_dir.h"
#include "text/checksum_line.h"

namespace lab {

namespace fs = std::filesystem;

namespace {

// A checkpoint after two generations of a small run, made once.
class CheckpointRefusal : public ::testing::Test {
  protected:
    // GoogleTest calls this before each test, so each one, and each parameter of the suites below,
    // has its own scratch folder and its own checkpoint text to alter.
    void SetUp() override {
        fs::create_directories(scratch_.file("made"));
        fs::create_directories(scratch_.file("out"));
        TrainSettings settings = settings_(scratch_.file("made"));
        settings.generations = 2;
        // Equal to the number of generations, so that the checkpoint read below records both:
        // "played 2" with generations 0 and 1. The line numbers and values expected further down
        // rest on this and on the seed.
        settings.checkpointEvery = 2;
        settings.seed = 7;
        std::ostringstream progress;
        runTraining(settings, progress, false);
        checkpoint_ = readFile(scratch_.file("made/checkpoint.txt"));
        // An earlier result in the folder the refused run would write to.
        writeFile(scratch_.file("out/genom.txt"), "an earlier result\n");
    }

    // Used by the first run and by the resumed ones alike, so that the courses agree with the
    // checkpoint. The generations are left to the caller.
    TrainSettings settings_(const std::string& out) const {
        TrainSettings settings;
        settings.configPath = ZINDLE_CONFIG;
        settings.outDir = out;
        settings.maxFrames = 2000;
        // The window's recipe: one course a generation, the engine's winner.
        settings.courses = 1;
        settings.validationCourses = 0;
        return settings;
    }

    // Resumes from `text`; returns the refusal's message.
    std::string refusalOf(const std::string& text, const std::string& config = ZINDLE_CONFIG) {
        const std::string file = scratch_.file("checkpoint.txt");
        writeFile(file, text);
        TrainSettings settings = settings_(scratch_.file("out"));
        // An option left unset is not compared with the checkpoint, while one that is set has to
        // match it. Clearing it keeps the checkpoint's text or configuration the only thing to
        // refuse.
        settings.maxFrames.reset();
        settings.configPath = config;
        settings.resumeFile = file;
        // Beyond the two generations already played, so that a checkpoint wrongly taken up would
        // have more to play.
        settings.generations = 4;
        std::ostringstream progress;
        try {
            runTraining(settings, progress, false);
        } catch (const LabError& error) {
            return error.what();
        }
        ADD_FAILURE() << "the checkpoint was taken up";
        // An empty message matches none of the prefixes the callers look for, so their own checks
        // fail as well.
        return "";
    }

    // The earlier result must keep its text, not merely exist, and neither of the other two
    // outputs may appear, not even from a run that stopped early.
    void expectNothingWritten() const {
        EXPECT_EQ(readFile(scratch_.file("out/genom.txt")), "an earlier result\n");
        EXPECT_FALSE(fs::exists(scratch_.file("out/genome_fitness.csv")));
        EXPECT_FALSE(fs::exists(scratch_.file("out/checkpoint.txt")));
    }

    ScratchDir scratch_;
    std::string checkpoint_;
};

TEST_F(CheckpointRefusal, AnotherConfigurationIsNamedWithTheFileAndLine) {
    std::string config = readFile(ZINDLE_CONFIG);
    // One value changed: the elitism line gains a leading 1.
    const std::string from = "\nelitism = ";
    // Inserts the digit before the value, so that 2 would become 12. Were the line not found, find
    // would give npos and replace would throw, so the test cannot go on with an unchanged
    // configuration.
    config.replace(config.find(from), from.size(), "\nelitism = 1");
    const std::string other = scratch_.file("other-config.txt");
    writeFile(other, config);

    const std::string message = refusalOf(checkpoint_, other);
    // Calling rfind with position 0 tests only the start of the message: 0 means that it begins
    // with this text, npos that it does not.
    EXPECT_EQ(message.rfind(scratch_.file("checkpoint.txt") +
                                ": line 2: expected a checkpoint "
                                "of the configuration " +
                                other,
                            0),
              0u)
        << message;
    expectNothingWritten();
}

TEST_F(CheckpointRefusal, CommentsAndSpacingOfTheConfigurationDoNotMatter) {
    const std::string config =
        "# a new comment\n\n" + readFile(ZINDLE_CONFIG) + "\n\n# and one more\n";
    const std::string same = scratch_.file("same-config.txt");
    writeFile(same, config);
    const std::string file = scratch_.file("checkpoint.txt");
    writeFile(file, checkpoint_);
    TrainSettings settings = settings_(scratch_.file("out"));
    settings.maxFrames.reset();
    settings.configPath = same;
    settings.resumeFile = file;
    settings.generations = 3;
    settings.replace = true;  // "out" holds an earlier result of another run
    std::ostringstream progress;
    // The count includes the two generations from the checkpoint, so a resumed run plays just one
    // more. A run begun afresh would also give 3; what this shows is that the configuration was
    // not refused.
    EXPECT_EQ(runTraining(settings, progress, false).played, 3);
}

struct Corruption {
    const char* name;
    std::function<std::string(const std::string&)> apply;
    const char* expectedLine;  // the line the message must name; "" when any
};

// Lets GoogleTest print a failing parameter by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Corruption& c) {
    return out << c.name;
}

// Changes the first occurrence only. Text without `from` comes back unchanged, and the case using
// it then fails, since an undamaged checkpoint gives no refusal naming a line.
std::string replaced(const std::string& text, const std::string& from, const std::string& to) {
    std::string result = text;
    const auto at = result.find(from);
    if (at != std::string::npos) {
        result.replace(at, from.size(), to);
    }
    return result;
}

// Keeps the newline of the last line kept: two lines of "a\nb\nc\n" are "a\nb\n". When the text
// has fewer lines, `at` ends as npos and substr returns all of it.
std::string firstLines(const std::string& text, int count) {
    std::size_t at = 0;
    for (int i = 0; i < count && at != std::string::npos; ++i) {
        at = text.find('\n', at);
        if (at != std::string::npos) {
            ++at;
        }
    }
    return text.substr(0, at);
}

class CorruptCheckpoint : public CheckpointRefusal,
                          public ::testing::WithParamInterface<Corruption> {};

TEST_P(CorruptCheckpoint, IsRefusedWithOneLineNamingTheFileAndLine) {
    const Corruption c = GetParam();
    const std::string message = refusalOf(c.apply(checkpoint_));
    const std::string line = *c.expectedLine == '\0' ? "" : std::string(c.expectedLine) + ":";
    EXPECT_EQ(message.rfind(scratch_.file("checkpoint.txt") + ": line " + line, 0), 0u) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    expectNothingWritten();
}

// A text cut after n whole lines is refused at line n + 1, where the next field should be: 3 lines
// give 4, 10 give 11. The garbled fields are expected at their own lines although the checksum no
// longer fits either, so a field's fault has to be reported ahead of the checksum's.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptCheckpoint,
    ::testing::Values(
        Corruption{"empty", [](const std::string&) { return std::string(); }, "1"},
        Corruption{"not_a_checkpoint", [](const std::string&) { return std::string("hello\n"); },
                   "1"},
        Corruption{"header_only", [](const std::string& t) { return firstLines(t, 3); }, "4"},
        Corruption{"played_not_a_number",
                   [](const std::string& t) { return replaced(t, "played 2", "played two"); }, "6"},
        Corruption{
            "course_random_cut",
            [](const std::string& t) { return replaced(t, "course-random ", "course-random 12 "); },
            "8"},
        Corruption{"engine_state_cut_after_its_header",
                   [](const std::string& t) { return firstLines(t, 10); }, "11"},
        Corruption{
            "generation_garbled",
            [](const std::string& t) { return replaced(t, "\ngeneration ", "\ngeneration x"); },
            "10"},
        Corruption{"population_count_too_large",
                   [](const std::string& t) {
                       // The digits go in front of the count already there, so 150 would become
                       // 99999999999150. The newline in the pattern ties it to the start of a
                       // line.
                       return replaced(t, "\npopulation ", "\npopulation 99999999999");
                   },
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Cut anywhere, a checkpoint is refused, never taken up half.
TEST_F(CheckpointRefusal, CutAtAnyOfManyPointsIsRefused) {
    for (const double share : {0.1, 0.25, 0.5, 0.75, 0.9, 0.99}) {
        // Rounded down to whole characters, so a cut may fall inside a line: 0.25 of 1,001
        // characters keeps 250. The line refused depends on where the cut falls, so the check
        // below leaves its number open.
        const auto keep = static_cast<std::size_t>(static_cast<double>(checkpoint_.size()) * share);
        const std::string message = refusalOf(checkpoint_.substr(0, keep));
        EXPECT_EQ(message.rfind(scratch_.file("checkpoint.txt") + ": line ", 0), 0u)
            << "cut at " << share << ": " << message;
    }
    expectNothingWritten();
}

}  // namespace

namespace {

// A resumed run with other settings than its checkpoint's would be a run that
// neither run alone would have made.
TEST_F(CheckpointRefusal, OtherSettingsThanTheCheckpointsAreRefusedByOption) {
    const std::string file = scratch_.file("checkpoint.txt");
    writeFile(file, checkpoint_);
    struct Case {
        std::function<void(TrainSettings&)> change;
        std::string refusal;
    };
    // The expected values are those SetUp trained with. These messages start with the option, not
    // with the file and line, because the checkpoint itself is sound.
    const Case cases[] = {
        {[](TrainSettings& s) { s.courses = 2; }, "--courses: expected 1 as in " + file},
        {[](TrainSettings& s) { s.maxFrames = 3000; }, "--max-frames: expected 2000 as in " + file},
        {[](TrainSettings& s) { s.seed = 8; }, "--seed: expected 7 as in " + file},
    };
    for (const Case& c : cases) {
        TrainSettings settings = settings_(scratch_.file("out"));
        settings.maxFrames.reset();
        settings.resumeFile = file;
        settings.generations = 4;
        // Applied last, after the frames are cleared, so that each case differs from the
        // checkpoint in one setting only.
        c.change(settings);
        std::ostringstream progress;
        try {
            runTraining(settings, progress, false);
            ADD_FAILURE() << "taken up: " << c.refusal;
        } catch (const LabError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.refusal, 0), 0u) << error.what();
        }
    }
    expectNothingWritten();
}

}  // namespace

namespace {

// Drops the checksum line of `text` and writes a fresh one: a file edited by
// someone who also knew to fix its checksum.
std::string resealed(const std::string& text) {
    // The search starts before the final newline and so finds the one that ends the line above the
    // checksum: in "a\nb\nc\n" it starts at 4, finds 3 and leaves "a\nb\n" as the body. The text
    // must hold at least two characters, or the subtraction wraps round.
    const std::size_t last = text.rfind('\n', text.size() - 2);
    const std::string body = text.substr(0, last + 1);
    return body + text::checksumLine(body);
}

struct Contradiction {
    const char* name;
    const char* after;  // the edit is made after the first occurrence of this
    const char* from;   // the line starting with this is replaced...
    const char* to;     // ...by this
    bool reseal;        // false: the checksum stays as written
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const Contradiction& c) {
    return out << c.name;
}

class ContradictoryCheckpoint : public CheckpointRefusal,
                                public ::testing::WithParamInterface<Contradiction> {};

// Fields that read well one by one but contradict each other or the rest of
// the file would change the run, or be recorded in run.txt as if the run had
// used them; each is refused at its own line. Edits the consistency checks
// cannot see are caught by the checksum line.
TEST_P(ContradictoryCheckpoint, IsRefusedNamingTheLine) {
    const Contradiction c = GetParam();
    std::string text = checkpoint_;
    // An empty `after` is found at position 0, so the search for `from` then covers the whole
    // text. A longer anchor picks one of several like lines, such as a "fitness " line in the
    // population rather than in the statistics.
    const std::size_t anchor = text.find(c.after);
    ASSERT_NE(anchor, std::string::npos) << c.after;
    const std::size_t at = text.find(c.from, anchor);
    ASSERT_NE(at, std::string::npos) << c.from;
    // The match must open a line, since the edit replaces everything from there to the line's end.
    ASSERT_TRUE(at == 0 || text[at - 1] == '\n');
    // The newline stays, so the edit moves no later line and the numbers worked out below hold.
    text.replace(at, text.find('\n', at) - at, c.to);
    if (c.reseal) {
        text = resealed(text);
    }
    const auto lineOf = [&text](std::size_t position) {
        return 1 + std::count(text.begin(), text.begin() + static_cast<long>(position), '\n');
    };
    const long line = c.reseal ? lineOf(at) : lineOf(text.size() - 1);

    const std::string message = refusalOf(text);
    EXPECT_EQ(message.rfind(scratch_.file("checkpoint.txt") + ": line " + std::to_string(line) +
                                ": expected " + c.expected,
                            0),
              0u)
        << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    expectNothingWritten();
}

// Generations count from 0, so two played means rows 0 and 1 and a current generation of 1. The
// cases without a reseal put in values that could stand in a real checkpoint, which only the
// checksum can tell apart. Their expected text stops before the digits, as these depend on the
// edited body.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContradictoryCheckpoint,
    ::testing::Values(
        Contradiction{"played_zero", "", "played ", "played 0", true, "'played 2'"},
        Contradiction{"played_ahead", "", "played ", "played 3", true, "'played 2'"},
        Contradiction{"solved_below_threshold", "", "solved ", "solved 1", true, "'solved 0'"},
        Contradiction{"generation_out_of_sequence", "engine-state", "generation ", "generation 4",
                      true, "'generation 1'"},
        Contradiction{"generation_behind", "engine-state", "generation ", "generation 0", true,
                      "'generation 1'"},
        Contradiction{"statistics_row_repeated", "\nstatistics ", "row 1 ", "row 0 0 0 0", true,
                      "the row of generation 1"},
        Contradiction{"statistics_row_skipped", "\nstatistics ", "row 1 ", "row 2 0 0 0", true,
                      "the row of generation 1"},
        Contradiction{"population_fitness_nan", "\npopulation ", "fitness ", "fitness nan", true,
                      "'fitness <finite number>'"},
        Contradiction{"best_fitness_infinite", "\nbest 1\n", "fitness ", "fitness inf", true,
                      "'fitness <finite number>'"},
        Contradiction{"statistics_genome_fitness_nan", "\nrow 0 ", "fitness ", "fitness nan", true,
                      "'fitness <finite number>'"},
        Contradiction{"seed_edited", "", "seed ", "seed 8", false, "'checksum "},
        Contradiction{"courses_edited", "", "courses ", "courses 2", false, "'checksum "},
        Contradiction{"max_frames_edited", "", "max-frames ", "max-frames 3000", false,
                      "'checksum "},
        Contradiction{"mean_fitness_edited", "\nstatistics ", "row 0 ", "row 0 0 0 0", false,
                      "'checksum "}),
    [](const auto& info) { return std::string(info.param.name); });

// A checkpoint written before checkpoints carried a checksum is refused at
// the line where the checksum should be, saying why.
TEST_F(CheckpointRefusal, ACheckpointWithoutItsChecksumLineIsRefusedSayingSo) {
    const std::string withoutChecksum = checkpoint_.substr(0, checkpoint_.rfind("checksum "));
    // The text left ends in a newline, so this counts its lines, and the missing checksum belongs
    // on the next one.
    const auto lines = std::count(withoutChecksum.begin(), withoutChecksum.end(), '\n');
    const std::string message = refusalOf(withoutChecksum);
    EXPECT_EQ(message, scratch_.file("checkpoint.txt") + ": line " + std::to_string(lines + 1) +
                           ": expected 'checksum <16 hex digits>' as the last line (files "
                           "written before checksums were added are not taken up), got 'end of "
                           "text'");
    // The checkpoint already ends in a newline, so one more adds an empty line after the checksum:
    // the checksum stands on lines + 1, the surplus on lines + 2.
    EXPECT_EQ(refusalOf(checkpoint_ + "\n")
                  .rfind(scratch_.file("checkpoint.txt") + ": line " + std::to_string(lines + 2) +
                             ": expected nothing after the checksum line",
                         0),
              0u);
}

}  // namespace

}  // namespace lab
