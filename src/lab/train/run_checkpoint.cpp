/*
 * Turns a training run into checkpoint text and back, so that a resumed run goes on where the
 * saved one stood. The writer puts the settings and progress first, then the engine's state, the
 * validation state and the hard courses, and closes with a checksum; the reader takes the lines in
 * that same order, so a change to one side needs the same change to the other. Reading fills the
 * caller's objects line by line, and fields that depend on each other are compared once both are
 * known. A failed read throws with those objects partly overwritten, so they must then be dropped.
 */
#include "lab/train/run_checkpoint.h"

#include <sstream>

#include "game/course.h"
#include "game/run_rules.h"
#include "lab/common/lab_error.h"
#include "lab/common/text_file.h"
#include "lab/train/validation_rule.h"
#include "neat/evolution/checkpoint.h"
#include "neat/genome/genome_text.h"
#include "text/checksum_line.h"
#include "text/line_reader.h"
#include "text/number_text.h"

namespace lab {

namespace {

// The first format kept one fixed set of validation courses; the second
// draws them fresh and keeps their random source and the genomes tried.
constexpr const char* kMagicFixedValidation = "zindle-lab checkpoint 1";
constexpr const char* kMagic = "zindle-lab checkpoint 2";

// The value of a "<key> <number>" line.
template <typename T>
T numberLine(text::LineReader& reader, const char* key, const std::string& form) {
    // Two words are expected on the line: the key is word 0, the number word 1.
    reader.expect(key, 2, form);
    return reader.number<T>(1, form);
}

// The settings and the progress a checkpoint claims must be those of the
// engine state it holds: a run resumed from a state that contradicts them
// would record in run.txt what it never did.
void checkRunAgainstEngine(const text::LineReader& reader, const RunState& run, int playedLine,
                           int solvedLine, const neat::Population& population,
                           const neat::StatisticsReporter& stats) {
    // Generations count from 0, so an evaluated population in generation 4 has played 5 and must
    // come with 5 statistics rows. A population not yet evaluated fits only 'played 0' without
    // rows.
    const std::size_t rows = stats.generations().size();
    const int played = population.evaluated() ? population.generation() + 1 : 0;
    if (static_cast<std::size_t>(run.played) != rows || run.played != played) {
        // By now the reader stands far below the 'played' line, so the failure is placed by the
        // line number saved earlier.
        reader.failAt(playedLine,
                      "'played " + std::to_string(rows) + "', as many as the statistics rows, " +
                          "of generations 0 to " + std::to_string(played - 1),
                      "played " + std::to_string(run.played));
    }
    // A run that validates ends on its champion, checked where it is read.
    if (run.validationCourses == 0 && run.solved != population.solutionFound()) {
        reader.failAt(solvedLine,
                      std::string(population.solutionFound() ? "'solved 1'" : "'solved 0'") +
                          ": the fitness criterion is " +
                          (population.solutionFound() ? "" : "not ") + "met in generation " +
                          std::to_string(population.generation()),
                      std::string("solved ") + (run.solved ? "1" : "0"));
    }
}

// Refuses a 'solved' value that the champion's record contradicts. The expected value in the
// message is the opposite of `run.solved`, so call it only after finding the contradiction and
// while `run.solved` still holds what the file said.
void failSolved(text::LineReader& reader, int solvedLine, const RunState& run,
                const std::string& why) {
    reader.failAt(solvedLine, std::string(run.solved ? "'solved 0'" : "'solved 1'") + ": " + why,
                  std::string("solved ") + (run.solved ? "1" : "0"));
}

// Needs the champion's record in `run` first: the genome follows in the file only if the champion
// has played a course, the same condition the writer uses. With 0 courses nothing is read and
// `validation.champion` stays as it was.
void readChampion(text::LineReader& reader, const RunState& run, const game::GameConfig& game,
                  ValidationState& validation) {
    if (run.champion.courses > 0) {
        validation.champion = neat::readGenome(reader, game.config.genome);
    }
}

// The first format: 'validation <courses> <candidates> <survived>', every
// candidate on the same courses. The champion's record carries over, and
// validation goes on from the start of the validation stream.
void readFixedValidation(text::LineReader& reader, RunState& run, int solvedLine,
                         const game::GameConfig& game, ValidationState& validation) {
    const std::string form = "'validation <courses> <candidates> <courses the champion survived>'";
    reader.expect("validation", 4, form);
    run.validationCourses = reader.number<int>(1, form);
    run.candidates = reader.number<int>(2, form);
    run.champion.survived = reader.number<int>(3, form);
    // The line has no separate count of courses played, because each candidate played the whole
    // set: 'validation 100 5 97' gives a record of 97 of 100.
    run.champion.courses = run.validationCourses;
    // This format holds no state for the validation courses' random source, so it is seeded from
    // the run's seed, as freshRun does it. The seed must therefore have been read before.
    validation.random = RandomSource(game::validationCourseSeed(run.seed));
    // With validation on, at least one candidate is required; with 0 courses the number of
    // candidates may be 0 too, and the champion can have survived none.
    if (run.validationCourses < 0 || run.candidates < 0 || run.champion.survived < 0 ||
        run.champion.survived > run.validationCourses ||
        (run.validationCourses > 0 && run.candidates < 1)) {
        reader.fail(form + " with at most as many survived as courses");
    }
    // The flag is first held against the meaning it had when written: 97 of 100 with 'solved 1' is
    // refused. This has to come before `run.solved` is replaced below.
    if (run.validationCourses > 0 &&
        run.solved != (run.champion.survived == run.validationCourses)) {
        failSolved(reader, solvedLine, run,
                   "the champion survived " + std::to_string(run.champion.survived) + " of " +
                       std::to_string(run.validationCourses) + " validation courses");
    }
    // "solved" meant "survived every one of the fixed courses", which the
    // sequential test does not take as acceptance: the run is solved only if
    // its champion's record passes the test, and otherwise goes on, so that
    // no run ends "accepted" on the old rule.
    run.solved = run.validationCourses > 0 &&
                 ChampionValidation::verdict(validationRule(run), run.champion) > 0;
    readChampion(reader, run, game, validation);
}

// Reads the validation line, the random state, the keys already tried and then the champion's
// genome, in the writer's order. The genome comes last because its presence depends on the courses
// played, given in the first of these lines.
void readValidation(text::LineReader& reader, RunState& run, int solvedLine,
                    const game::GameConfig& game, ValidationState& validation) {
    const std::string form =
        "'validation <most courses a candidate plays> <candidates> <courses the champion "
        "survived> <courses it played>'";
    reader.expect("validation", 5, form);
    run.validationCourses = reader.number<int>(1, form);
    run.candidates = reader.number<int>(2, form);
    run.champion.survived = reader.number<int>(3, form);
    run.champion.courses = reader.number<int>(4, form);
    // The counts must form a chain, 0 <= survived <= played <= most: 'validation 400 5 180 200'
    // passes, while 401 played of 400 does not. The chain also rules out a negative number of
    // courses played.
    if (run.validationCourses < 0 || run.candidates < 0 || run.champion.survived < 0 ||
        run.champion.survived > run.champion.courses ||
        run.champion.courses > run.validationCourses ||
        (run.validationCourses > 0 && run.candidates < 1)) {
        reader.fail(form + ", no more survived than played, no more played than a candidate may");
    }
    const std::string randomForm = "'validation-random <random engine state>'";
    const text::Line& line = reader.expect("validation-random", randomForm);
    // The state may span several words, so everything after the key is handed over as text, its
    // leading space included, instead of word by word.
    if (!validation.random.setStateText(line.text.substr(line.words[0].size()))) {
        reader.fail(randomForm);
    }
    const std::string triedForm = "'tried <count> <genome keys, ascending>'";
    reader.expect("tried", triedForm);
    const auto count = reader.number<std::size_t>(1, triedForm);
    // The key and the count are two words besides the genome keys, so 'tried 3 4 9 12' must have 3
    // + 2 words. Checking this before the loop keeps every index `i + 2` within the line.
    if (reader.line().words.size() != count + 2) {
        reader.fail(triedForm);
    }
    // Drops whatever keys the caller's state held, so that the ascending check starts from an
    // empty list.
    validation.tried.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const auto key = reader.number<neat::GenomeKey>(i + 2, triedForm);
        // Each key must exceed the one before, which refuses duplicates as well as disorder: 4 9 9
        // fails at the second 9.
        if (!validation.tried.empty() && key <= validation.tried.back()) {
            reader.fail(triedForm);
        }
        validation.tried.push_back(key);
    }
    // A positive verdict means accepted, and the flag must agree with the verdict on the saved
    // record. The rule is made from `run`, so its settings have to be read by now. A run without
    // validation is held against the engine's state later instead.
    if (run.validationCourses > 0 &&
        run.solved != (ChampionValidation::verdict(validationRule(run), run.champion) > 0)) {
        failSolved(reader, solvedLine, run,
                   "the champion survived " + std::to_string(run.champion.survived) + " of " +
                       std::to_string(run.champion.courses) + " validation courses");
    }
    readChampion(reader, run, game, validation);
}

}  // namespace

// Each part goes out in the order readRunCheckpoint expects it. The caller must hold
// `validation.tried` in strictly ascending order, or the text written here will be refused on
// reading.
std::string writeRunCheckpoint(const RunState& run, const game::GameConfig& game,
                               const RandomSource& courseRandom, const neat::Population& population,
                               const neat::StatisticsReporter& stats,
                               const ValidationState& validation, const HardCourses& hard) {
    std::ostringstream out;
    // The second format is written whatever the run was loaded from, so a run resumed from the
    // first format is saved in the second.
    out << kMagic << "\n";
    // Only the fingerprint is kept, not the configuration itself, so resuming needs the same
    // configuration supplied again.
    out << "config " << text::hexNumber(game.fingerprint) << "\n";
    out << "seed " << run.seed << "\n";
    out << "courses " << run.courses << "\n";
    out << "max-frames " << run.maxFrames << "\n";
    out << "played " << run.played << "\n";
    out << "solved " << (run.solved ? 1 : 0) << "\n";
    out << "course-random " << courseRandom.stateText() << "\n";
    out << neat::writeEngineState(population, stats);
    // After the engine's state, so that the lines before keep their numbers
    // whether a run validates or not.
    out << "validation " << run.validationCourses << " " << run.candidates << " "
        << run.champion.survived << " " << run.champion.courses << "\n";
    out << "validation-random " << validation.random.stateText() << "\n";
    // The count comes first so that the reader can tell a line cut short; with no genome tried the
    // line is 'tried 0'.
    out << "tried " << validation.tried.size();
    for (const neat::GenomeKey key : validation.tried) {
        out << " " << key;
    }
    out << "\n";
    // The same condition as in readChampion, which otherwise would take the next line for a genome
    // or miss one. The champion must be set here, as it is dereferenced unchecked.
    if (run.champion.courses > 0) {
        out << neat::toText(*validation.champion);
    }
    out << "hard-per-generation " << run.hardCourses << "\n";
    out << "restart " << run.restartAfter << " " << run.lastProgress << " " << run.restarts << "\n";
    out << hard.writeText();
    // The checksum is computed over the finished text and then appended, so nothing may be added
    // after it.
    std::string text = out.str();
    text += text::checksumLine(text);
    return text;
}

RunState readRunCheckpoint(const std::string& path, const game::GameConfig& game,
                           RandomSource& courseRandom, neat::Population& population,
                           neat::StatisticsReporter& stats, ValidationState& validation,
                           HardCourses& hard) {
    const std::string text = readTextFile(path, "a zindle-lab checkpoint");
    text::LineReader reader(text, path);
    RunState run;
    try {
        if (!reader.next() ||
            (reader.line().text != kMagic && reader.line().text != kMagicFixedValidation)) {
            reader.fail("'" + std::string(kMagic) + "'");
        }
        // Remembered now, because the reader moves on to other lines and the format decides much
        // later which lines follow the engine's state.
        const bool fixedValidation = reader.line().text == kMagicFixedValidation;
        reader.expect("config", 2, "'config <fingerprint>'");
        // Compared before any state is restored, and as text, so the fingerprint must be spelled
        // just as hexNumber writes it.
        if (reader.line().words[1] != text::hexNumber(game.fingerprint)) {
            reader.fail("a checkpoint of the configuration " + game.path + " (fingerprint " +
                        text::hexNumber(game.fingerprint) + ")");
        }
        run.seed = numberLine<std::uint64_t>(reader, "seed", "'seed <number>'");
        const std::string coursesForm = "'courses <number of at least 1>'";
        run.courses = numberLine<int>(reader, "courses", coursesForm);
        if (run.courses < 1) {
            reader.fail(coursesForm);
        }
        const std::string framesForm = "'max-frames <number of at least 1>'";
        run.maxFrames = numberLine<long>(reader, "max-frames", framesForm);
        if (run.maxFrames < 1) {
            reader.fail(framesForm);
        }
        const std::string playedForm = "'played <generations>'";
        run.played = numberLine<int>(reader, "played", playedForm);
        if (run.played < 0) {
            reader.fail(playedForm);
        }
        // Saved for checkRunAgainstEngine, which can judge the value only after the engine's state
        // has been read.
        const int playedLine = reader.line().number;
        const std::string solvedForm = "'solved 0|1'";
        const int solved = numberLine<int>(reader, "solved", solvedForm);
        // Read as an integer and not as a truth value, so that 2 is refused instead of passing for
        // solved.
        if (solved != 0 && solved != 1) {
            reader.fail(solvedForm);
        }
        run.solved = solved == 1;
        const int solvedLine = reader.line().number;
        const std::string randomForm = "'course-random <random engine state>'";
        const text::Line& line = reader.expect("course-random", randomForm);
        if (!courseRandom.setStateText(line.text.substr(line.words[0].size()))) {
            reader.fail(randomForm);
        }

        neat::readEngineState(reader, population, stats);
        // The first format has no lines for hard courses and restarts, so those fields keep their
        // defaults of 0: no replayed courses, and no restarts.
        if (fixedValidation) {
            readFixedValidation(reader, run, solvedLine, game, validation);
        } else {
            readValidation(reader, run, solvedLine, game, validation);
            const std::string hardForm = "'hard-per-generation <fewer than the courses>'";
            run.hardCourses = numberLine<int>(reader, "hard-per-generation", hardForm);
            // At least one course a generation stays fresh: with 8 courses, 0 to 7 pass and 8
            // fails. As `courses` is at least 1, a value of 0 is valid for each run.
            if (run.hardCourses < 0 || run.hardCourses >= run.courses) {
                reader.fail(hardForm);
            }
            const std::string restartForm =
                "'restart <generations without progress> <generation of the last progress> "
                "<restarts so far>'";
            reader.expect("restart", 4, restartForm);
            run.restartAfter = reader.number<int>(1, restartForm);
            run.lastProgress = reader.number<int>(2, restartForm);
            run.restarts = reader.number<int>(3, restartForm);
            // Progress is counted in generations played, so it may equal 'played' but not exceed
            // it: with 30 played, 30 passes and 31 fails.
            if (run.restartAfter < 0 || run.lastProgress < 0 || run.lastProgress > run.played ||
                run.restarts < 0) {
                reader.fail(restartForm + " with the last progress no later than 'played'");
            }
            // The second argument is derived from `run.maxFrames`, which must be read and checked
            // before.
            hard.readText(reader, game::obstaclesForFrames(run.maxFrames));
        }
        checkRunAgainstEngine(reader, run, playedLine, solvedLine, population, stats);
        // Read last, so a malformed or contradictory field is reported at its own line first; a
        // change that leaves each field plausible is left for the checksum to find.
        text::readChecksumLine(reader);
    } catch (const text::LineError& error) {
        // The parser's error carries the file and the place in it; both go into the error type
        // that the lab's callers expect.
        throw LabError(error.source(), error.located());
    }
    return run;
}

}  // namespace lab
