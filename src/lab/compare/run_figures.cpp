#include "lab/compare/run_figures.h"

#include "game/course_play.h"
#include "game/run_rules.h"
#include "lab/common/genome_file.h"
#include "lab/common/lab_error.h"
#include "lab/common/text_file.h"
#include "lab/score/champion_score.h"
#include "lab/train/train_settings.h"
#include "random/random_source.h"
#include "text/line_reader.h"
#include "text/number_text.h"

namespace lab {

namespace {

template <typename T>
std::optional<T> numberAt(const std::map<std::string, std::string>& run, const std::string& key) {
    const auto found = run.find(key);
    if (found == run.end()) {
        return std::nullopt;
    }
    return text::parseNumber<T>(found->second);
}

}  // namespace

std::map<std::string, std::string> readRunFile(const std::filesystem::path& path) {
    const std::string text =
        readTextFile(path.string(), "a run's run.txt (made by zindle-lab train)");
    text::LineReader reader(text, path.string());
    std::map<std::string, std::string> keys;
    while (reader.next()) {
        const text::Line& line = reader.line();
        if (line.words.empty()) {
            reader.fail("a line 'key value...'");
        }
        const std::string key(line.words[0]);
        const std::size_t rest = line.text.find_first_not_of(" \t", key.size());
        const std::string value =
            rest == std::string_view::npos ? std::string() : std::string(line.text.substr(rest));
        if (!keys.emplace(key, value).second) {
            reader.fail("each key once");
        }
    }
    return keys;
}

RunFigures readRunFigures(const std::filesystem::path& folder, const neat::Config& config,
                          const ScoreRule& rule) {
    RunFigures figures;
    figures.folder = folder.string();
    const std::filesystem::path runPath = folder / game::RUN_FILE;
    figures.runFile = readRunFile(runPath);
    const std::optional<int> generations = numberAt<int>(figures.runFile, "generations");
    if (!generations) {
        throw LabError(runPath.string(), "expected a line 'generations N'");
    }
    figures.generations = *generations;
    const neat::Genome champion = loadGenome((folder / game::GENOME_FILE).string(), 0, config);
    figures.hiddenNodes = champion.hiddenNodeCount();
    figures.connections = champion.enabledConnectionCount();

    const std::optional<int> testCourses = numberAt<int>(figures.runFile, "test-courses");
    const std::optional<int> testSurvived = numberAt<int>(figures.runFile, "test-survived");
    if (!rule.always && testCourses && testSurvived && *testCourses > 0) {
        if (*testSurvived < 0 || *testSurvived > *testCourses) {
            throw LabError(runPath.string(), "expected test-survived between 0 and test-courses");
        }
        figures.survivalShare = static_cast<double>(*testSurvived) / *testCourses;
        figures.shareFromTest = true;
        return figures;
    }
    RandomSource courseRandom(rule.seed);
    figures.survivalShare =
        summariseScore(game::playGenomeOnDrawnCourses(champion, config, courseRandom, rule.courses,
                                                      VALIDATION_MAX_FRAMES),
                       VALIDATION_MAX_FRAMES)
            .survivedShare;
    return figures;
}

}  // namespace lab
