#include "lab/train/run_checkpoint.h"

#include <sstream>

#include "lab/common/lab_error.h"
#include "lab/common/text_file.h"
#include "neat/evolution/checkpoint.h"
#include "neat/genome/genome_text.h"
#include "text/checksum_line.h"
#include "text/line_reader.h"
#include "text/number_text.h"

namespace {

constexpr const char* kMagic = "zindle-lab checkpoint 1";

// The value of a "<key> <number>" line.
template <typename T>
T numberLine(text::LineReader& reader, const char* key, const std::string& form) {
    reader.expect(key, 2, form);
    return reader.number<T>(1, form);
}

// The settings and the progress a checkpoint claims must be those of the
// engine state it holds: a run resumed from a state that contradicts them
// would record in run.txt what it never did.
void checkRunAgainstEngine(const text::LineReader& reader, const RunState& run, int playedLine,
                           int solvedLine, const neat::Population& population,
                           const neat::StatisticsReporter& stats) {
    const std::size_t rows = stats.generations().size();
    const int played = population.evaluated() ? population.generation() + 1 : 0;
    if (static_cast<std::size_t>(run.played) != rows || run.played != played) {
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

}  // namespace

std::string writeRunCheckpoint(const RunState& run, const GameConfig& game,
                               const RandomSource& courseRandom, const neat::Population& population,
                               const neat::StatisticsReporter& stats,
                               const std::optional<neat::Genome>& champion) {
    std::ostringstream out;
    out << kMagic << "\n";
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
        << run.championSurvived << "\n";
    if (run.validationCourses > 0) {
        out << neat::toText(*champion);
    }
    std::string text = out.str();
    text += text::checksumLine(text);
    return text;
}

RunState readRunCheckpoint(const std::string& path, const GameConfig& game,
                           RandomSource& courseRandom, neat::Population& population,
                           neat::StatisticsReporter& stats, std::optional<neat::Genome>& champion) {
    const std::string text = readTextFile(path, "a zindle-lab checkpoint");
    text::LineReader reader(text, path);
    RunState run;
    try {
        if (!reader.next() || reader.line().text != kMagic) {
            reader.fail("'" + std::string(kMagic) + "'");
        }
        reader.expect("config", 2, "'config <fingerprint>'");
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
        const int playedLine = reader.line().number;
        const std::string solvedForm = "'solved 0|1'";
        const int solved = numberLine<int>(reader, "solved", solvedForm);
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
        const std::string validationForm =
            "'validation <courses> <candidates> <courses the champion survived>'";
        reader.expect("validation", 4, validationForm);
        run.validationCourses = reader.number<int>(1, validationForm);
        run.candidates = reader.number<int>(2, validationForm);
        run.championSurvived = reader.number<int>(3, validationForm);
        if (run.validationCourses < 0 || run.candidates < 0 || run.championSurvived < 0 ||
            run.championSurvived > run.validationCourses ||
            (run.validationCourses > 0 && run.candidates < 1)) {
            reader.fail(validationForm + " with at most as many survived as courses");
        }
        if (run.validationCourses > 0) {
            if (run.solved != (run.championSurvived == run.validationCourses)) {
                reader.failAt(solvedLine,
                              std::string(run.solved ? "'solved 0'" : "'solved 1'") +
                                  ": the champion survived " +
                                  std::to_string(run.championSurvived) + " of " +
                                  std::to_string(run.validationCourses) + " validation courses",
                              std::string("solved ") + (run.solved ? "1" : "0"));
            }
            champion = neat::readGenome(reader, game.config.genome);
        }
        checkRunAgainstEngine(reader, run, playedLine, solvedLine, population, stats);
        text::readChecksumLine(reader);
    } catch (const text::LineError& error) {
        throw LabError(error.source(), error.located());
    }
    return run;
}
