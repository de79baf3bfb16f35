/*
 * Declares the `train` subcommand and carries it out once the command line has been parsed.
 * Options arrive as text in one shared struct, settingsFrom turns them into numbers within their
 * ranges, and checkSettingsTogether then refuses combinations that make no run. Only after that
 * does the callback prepare for interruption, look for a display if one is needed, train, and
 * print a closing line. The same parsing serves callers that just want the options checked.
 */
#include "lab/train/train_command.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>

#include "files/unfinished_files.h"
#include "game/run_rules.h"
#include "lab/common/display_check.h"
#include "lab/common/lab_error.h"
#include "lab/common/option_numbers.h"
#include "lab/train/champion_validation.h"
#include "lab/train/lab_training.h"
#include "lab/train/validation_rule.h"
#include "text/number_text.h"

namespace lab {

namespace {

// As typed: numbers are read by parseWholeNumber, which names the option
// in its refusal.
struct RawTrainOptions {
    std::string config;
    // Generations, threads and the checkpoint interval are parsed whether given or not, so their
    // defaults must be texts that parse; the help shows them through capture_default_str.
    std::string generations = std::to_string(DEFAULT_GENERATIONS);
    std::string seed;
    std::string threads = "0";
    std::string out = ".";
    // No default is filled in here, as resuming must tell a setting given again, which is compared
    // with the checkpoint, from one left out.
    std::string courses;
    std::string checkpointEvery = "0";
    std::string resume;
    std::string maxFrames;
    std::string validationCourses;
    std::string candidates;
    std::string minutes;
    std::string hardCourses;
    std::string restartAfter;
    std::string testCourses;
    bool watch = false;
    bool replace = false;
};

// The upper limit for counts without a tighter one. It fits a 32-bit int, whose largest value is
// 2,147,483,647, so the casts after parsing lose nothing.
constexpr long long MANY = 1000000000;

// A share such as 0.995 as the help writes it: "99.5 %".
std::string percentText(double share) {
    return text::shortestNumber(share * 100) + " %";
}

// Values that are each fine but do not make a run together are refused,
// never changed or ignored: the run would not be the one asked for. What a
// checkpoint fixes is checked against it on resuming.
void checkSettingsTogether(const TrainSettings& settings) {
    // 0 passes, as it turns validation off; a positive count too small for the test to accept
    // anyone is refused, since such a run could not end on an accepted champion.
    if (settings.validationCourses && *settings.validationCourses > 0 &&
        *settings.validationCourses < fewestCoursesToAccept()) {
        throw UsageError("--validation-courses",
                         "expected 0 (no validation) or at least " +
                             std::to_string(fewestCoursesToAccept()) +
                             ", the fewest courses on which the sequential test can accept a "
                             "candidate, got " +
                             std::to_string(*settings.validationCourses));
    }
    const bool fresh = settings.resumeFile.empty();
    // When resuming without --courses the number of courses is still unknown here, so the check is
    // skipped; resumedRun later compares the value with the checkpoint's.
    if (settings.hardCourses && (settings.courses || fresh)) {
        const int courses = settings.courses.value_or(DEFAULT_COURSES);
        // With --courses 10, 9 hard courses pass and 10 are refused; with a single course only 0
        // passes. freshRun would lower the number silently, so the refusal has to come first.
        if (*settings.hardCourses > courses - 1) {
            throw UsageError("--hard-courses",
                             "expected at most " + std::to_string(courses - 1) +
                                 " (courses - 1: one course a generation stays fresh), got " +
                                 std::to_string(*settings.hardCourses));
        }
    }
    // Only an explicit 0 clashes. If --validation-courses was left out, the default or the
    // checkpoint supplies it, and this check does not judge the pair.
    if (settings.restartAfter && *settings.restartAfter > 0 && settings.validationCourses &&
        *settings.validationCourses == 0) {
        throw UsageError("--restart-after",
                         "expected validation (--validation-courses above 0): restarts follow "
                         "the validated champion, and a run without one has none, got "
                         "--validation-courses 0");
    }
}

// Both callbacks of the subcommand go through here, so a check and a real run refuse the same
// values. An option whose text is empty leaves its setting unset, and freshRun or the checkpoint
// then decides it; each value's own range is checked before the combinations.
TrainSettings settingsFrom(const RawTrainOptions& raw) {
    TrainSettings settings;
    settings.configPath = raw.config;
    settings.generations =
        static_cast<int>(parseWholeNumber("--generations", raw.generations, 1, MANY));
    // Left unset, the seed is drawn when a fresh run starts, or comes from the checkpoint on
    // resuming.
    if (!raw.seed.empty()) {
        settings.seed = parseSeed("--seed", raw.seed);
    }
    settings.threads = static_cast<int>(parseWholeNumber("--threads", raw.threads, 0, 4096));
    settings.outDir = raw.out;
    if (!raw.courses.empty()) {
        settings.courses = static_cast<int>(parseWholeNumber("--courses", raw.courses, 1, 100000));
    }
    settings.checkpointEvery =
        static_cast<int>(parseWholeNumber("--checkpoint-every", raw.checkpointEvery, 0, MANY));
    settings.resumeFile = raw.resume;
    if (!raw.maxFrames.empty()) {
        // Not narrowed to int like the others, as the run keeps its frame limit as a long.
        settings.maxFrames = parseWholeNumber("--max-frames", raw.maxFrames, 1, MANY);
    }
    // An explicit 0 is stored as a value, so it differs from an option left out: 0 turns
    // validation off, while an unset one takes the default in a fresh run.
    if (!raw.validationCourses.empty()) {
        settings.validationCourses = static_cast<int>(
            parseWholeNumber("--validation-courses", raw.validationCourses, 0, 100000));
    }
    // At least 1, which matches the checkpoint reader: it refuses a validating run without
    // candidates.
    if (!raw.candidates.empty()) {
        settings.candidates =
            static_cast<int>(parseWholeNumber("--candidates", raw.candidates, 1, 100000));
    }
    // The range here is only a broad limit; the real one, courses - 1, depends on another option
    // and is checked once all are parsed.
    if (!raw.hardCourses.empty()) {
        settings.hardCourses =
            static_cast<int>(parseWholeNumber("--hard-courses", raw.hardCourses, 0, 100000));
    }
    if (!raw.restartAfter.empty()) {
        settings.restartAfter =
            static_cast<int>(parseWholeNumber("--restart-after", raw.restartAfter, 0, MANY));
    }
    if (!raw.testCourses.empty()) {
        settings.testCourses =
            static_cast<int>(parseWholeNumber("--test-courses", raw.testCourses, 0, 1000000));
    }
    if (!raw.minutes.empty()) {
        settings.minutes = static_cast<int>(parseWholeNumber("--minutes", raw.minutes, 1, MANY));
    }
    settings.watch = raw.watch;
    settings.replace = raw.replace;
    // Must stay after the last assignment, since it compares settings with each other and would
    // take one not yet parsed as not given.
    checkSettingsTogether(settings);
    return settings;
}

}  // namespace

// `trains` chooses what parsing the subcommand sets off: a run, or a mere check of its options.
// The options themselves are declared alike for both.
void addTrainCommand(CLI::App& app, bool trains) {
    CLI::App* train = app.add_subcommand(
        "train",
        "Train headless at full speed on every core; write the statistics tables, genom.txt and "
        "run.txt into the output folder.");
    // CLI11 keeps references to these fields and fills them during parsing, after this function
    // has returned. The callbacks hold copies of the shared pointer, which keep the struct alive
    // until then.
    const auto raw = std::make_shared<RawTrainOptions>();
    train
        ->add_option("--config", raw->config,
                     "NEAT configuration file (default: lab-params.txt beside the program)")
        ->type_name("FILE");
    train
        ->add_option("--generations", raw->generations,
                     "Generations of the whole run, a resumed run's earlier ones included")
        ->type_name("N")
        ->capture_default_str();
    train
        ->add_option("--seed", raw->seed,
                     "Seed of the run (default: drawn unpredictably, printed and written to "
                     "run.txt)")
        ->type_name("S");
    train->add_option("--threads", raw->threads, "Threads to evaluate on (0: every core)")
        ->type_name("T")
        ->capture_default_str();
    train->add_option("--out", raw->out, "Folder for the results and checkpoints (made if missing)")
        ->type_name("DIR")
        ->capture_default_str();
    // The default is spelled out in the description because the field itself starts without one.
    // It is built from the constant freshRun uses, so the help follows when that changes.
    train
        ->add_option("--courses", raw->courses,
                     "Courses per genome and generation; fitness is the sum (default " +
                         std::to_string(DEFAULT_COURSES) + ")")
        ->type_name("K");
    train
        ->add_option("--checkpoint-every", raw->checkpointEvery,
                     "Write checkpoint.txt into the output folder every G generations (0: never)")
        ->type_name("G")
        ->capture_default_str();
    train
        ->add_option("--resume", raw->resume,
                     "Go on from a checkpoint file, with the configuration it was made with")
        ->type_name("FILE");
    train
        ->add_option("--max-frames", raw->maxFrames,
                     "Frames at most per course, so a ball no pipe stops cannot hold training "
                     "up (default " +
                         std::to_string(DEFAULT_MAX_FRAMES) + ")")
        ->type_name("F");
    // The percentages and the smallest useful count are taken from the test's own rule, so a
    // change of the rule also changes what the help promises.
    train
        ->add_option("--validation-courses", raw->validationCourses,
                     "Most fresh validation courses a candidate plays (to " +
                         std::to_string(game::COURSE_FRAME_CAP) +
                         " frames) until a sequential test decides whether it survives " +
                         percentText(ChampionValidation::Rule{}.good) +
                         " of courses rather than only " +
                         percentText(ChampionValidation::Rule{}.target) +
                         "; the run ends on one accepted (0: the engine's winner and criterion; "
                         "else at least " +
                         std::to_string(fewestCoursesToAccept()) + "; default " +
                         std::to_string(DEFAULT_VALIDATION_COURSES) + ")")
        ->type_name("V");
    train
        ->add_option("--candidates", raw->candidates,
                     "Fittest genomes of each generation tried on the validation courses "
                     "(default " +
                         std::to_string(DEFAULT_CANDIDATES) + ")")
        ->type_name("C");
    train
        ->add_option("--hard-courses", raw->hardCourses,
                     "Of the courses a generation plays, how many replay courses the fittest "
                     "genomes lately failed on, the rest fresh (at most courses - 1; default " +
                         std::to_string(DEFAULT_HARD_COURSES) + " with validation, 0 without)")
        ->type_name("H");
    train
        ->add_option("--restart-after", raw->restartAfter,
                     "Start the population afresh, keeping the champion, after G generations in "
                     "which no candidate beat it or came near acceptance (0: never; default " +
                         std::to_string(DEFAULT_RESTART_AFTER) + " with validation, 0 without)")
        ->type_name("G");
    // Two defaults are named because the number of test courses depends on whether the run
    // validates.
    train
        ->add_option("--test-courses", raw->testCourses,
                     "Fresh courses the champion plays after the run; run.txt states its share "
                     "with a " +
                         percentText(TEST_CONFIDENCE) + " interval (0: none; default " +
                         std::to_string(DEFAULT_TEST_COURSES) + " with validation, " +
                         std::to_string(DEFAULT_TEST_COURSES_WITHOUT_VALIDATION) + " without)")
        ->type_name("N");
    train
        ->add_option("--minutes", raw->minutes,
                     "Stop after the generation in play once M minutes have passed (run.txt says "
                     "so; the run is then not repeatable)")
        ->type_name("M");
    train->add_flag("--watch", raw->watch,
                    "Open a window that follows the run (as zindle-lab watch on the output "
                    "folder); closing it leaves the run going, and the run's files are the same");
    train->add_flag("--replace", raw->replace,
                    "Replace the results of an earlier run in the output folder (without it, "
                    "such a folder is refused unless --resume names its own checkpoint.txt)");
    if (!trains) {
        // Every value read as a run would read it, and nothing trained: what
        // a run would refuse, a caller checking options (the sweep) refuses
        // before any run starts.
        train->callback([raw] { settingsFrom(*raw); });
        // Without this return the training callback would be installed as well, and a mere check
        // of options would start a run.
        return;
    }
    train->callback([raw] {
        // Parsed before anything else happens, so a refused option leaves the output folder
        // untouched.
        const TrainSettings settings = settingsFrom(*raw);
        // Called before training starts, so that it is already in force when the run begins to
        // write files.
        files::removeUnfinishedOnSignalOrExit();
        if (settings.watch) {
            // Looked for before the first generation, so a missing display is reported at once and
            // not after training has begun.
            if (!displayNamed()) {
                throw LabError("--watch",
                               "expected a display to show the window on (DISPLAY or "
                               "WAYLAND_DISPLAY set), or a video driver named in SDL_VIDEODRIVER");
            }
        }
        // The last argument tells the training whether standard output is a terminal or is
        // redirected to a file or pipe.
        const TrainOutcome outcome = runTraining(settings, std::cout, ::isatty(STDOUT_FILENO) == 1);
        // One summary line for every way a run can end; the count decides between "1 generation"
        // and "2 generations", with 0 taking the plural.
        std::cout << (outcome.solved ? "solved" : "not solved") << " after " << outcome.played
                  << (outcome.played == 1 ? " generation" : " generations") << ", best fitness "
                  << outcome.bestFitness << "; stopped: " << outcome.stopReason << "\n";
    });
}

}  // namespace lab
