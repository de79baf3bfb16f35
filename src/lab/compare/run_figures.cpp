/*
 * Turns one finished run's folder into the figures a comparison needs. The run file is read first,
 * then the champion's genome for its size, and last the survival share, either from the run's own
 * test counts or by playing the champion on drawn courses.
 */
#include "lab/compare/run_figures.h"

#include "game/course_play.h"
#include "game/run_rules.h"
#include "lab/common/genome_file.h"
#include "lab/common/lab_error.h"
#include "lab/common/run_file_reader.h"
#include "lab/score/champion_score.h"
#include "lab/train/train_settings.h"
#include "random/random_source.h"

namespace lab {

RunFigures readRunFigures(const std::filesystem::path& folder, const neat::Config& config,
                          const ScoreRule& rule) {
    RunFigures figures;
    figures.folder = folder.string();
    const std::filesystem::path runPath = folder / game::RUN_FILE;
    const RunFile runFile = RunFile::read(runPath);
    figures.runFile = runFile.values();
    figures.generations = static_cast<int>(*runFile.number("generations"));
    const neat::Genome champion = loadGenome((folder / game::GENOME_FILE).string(), 0, config);
    figures.hiddenNodes = champion.hiddenNodeCount();
    figures.connections = champion.enabledConnectionCount();

    // A run tested states both counts or neither; one alone is a damaged file.
    const std::optional<long long> testCourses = runFile.number("test-courses");
    const std::optional<long long> testSurvived = runFile.number("test-survived");
    if (testCourses.has_value() != testSurvived.has_value()) {
        runFile.value(testCourses ? "test-survived" : "test-courses");
    }
    // A run with zero test courses falls through to scoring, which also keeps the division below
    // from dividing by zero. With 188 of 200 survived the share is 0.94.
    if (!rule.always && testCourses && testSurvived && *testCourses > 0) {
        if (*testSurvived < 0 || *testSurvived > *testCourses) {
            throw LabError(runPath.string(), "expected test-survived between 0 and test-courses");
        }
        figures.survivalShare =
            static_cast<double>(*testSurvived) / static_cast<double>(*testCourses);
        figures.shareFromTest = true;
        return figures;
    }
    // Each call seeds a source of its own, so parallel calls share no random state and champions
    // scored by one rule start from the same seed.
    RandomSource courseRandom(rule.seed);
    figures.survivalShare =
        summariseScore(game::playGenomeOnDrawnCourses(champion, config, courseRandom, rule.courses,
                                                      game::COURSE_FRAME_CAP),
                       game::COURSE_FRAME_CAP)
            .survivedShare;
    return figures;
}

}  // namespace lab
