#include "lab/train/run_start.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/run_rules.h"
#include "lab/common/lab_error.h"

namespace lab {

namespace {

std::uint64_t unpredictableSeed() {
    RandomSource entropy;
    return entropy.engine()();
}

// A setting given again on resuming, beside the checkpoint's: the run takes
// it as the same value or the two clash.
struct ResumedSetting {
    const char* option;
    std::string saved;
    std::optional<std::string> given;  // empty: not given, so no clash
    bool clashes;
};

// `given` as the run would take it (`asRun`) against `saved`.
template <typename T, typename AsRun>
ResumedSetting resumed(const char* option, T saved, const std::optional<T>& given, AsRun asRun) {
    if (!given) {
        return {option, std::to_string(saved), std::nullopt, false};
    }
    return {option, std::to_string(saved), std::to_string(*given), asRun(*given) != saved};
}

template <typename T>
ResumedSetting resumed(const char* option, T saved, const std::optional<T>& given) {
    return resumed(option, saved, given, [](T value) { return value; });
}

// Every setting a checkpoint fixes, in the order the clashes are told.
std::vector<ResumedSetting> resumedSettings(const TrainSettings& settings, const RunState& run) {
    // A run keeps at least one fresh course a generation, as freshRun does.
    const auto hardAsRun = [&run](int hard) { return std::min(hard, run.courses - 1); };
    return {
        resumed("--courses", run.courses, settings.courses),
        resumed("--max-frames", run.maxFrames, settings.maxFrames),
        resumed("--validation-courses", run.validationCourses, settings.validationCourses),
        resumed("--candidates", run.candidates, settings.candidates),
        resumed("--hard-courses", run.hardCourses, settings.hardCourses, hardAsRun),
        resumed("--restart-after", run.restartAfter, settings.restartAfter),
        resumed("--seed", run.seed, settings.seed),
    };
}

}  // namespace

RunStart freshRun(const TrainSettings& settings, const game::GameConfig& game) {
    RunStart start;
    start.run.seed = settings.seed ? *settings.seed : unpredictableSeed();
    start.run.courses = settings.courses.value_or(DEFAULT_COURSES);
    start.run.maxFrames = settings.maxFrames.value_or(DEFAULT_MAX_FRAMES);
    start.run.validationCourses = settings.validationCourses.value_or(DEFAULT_VALIDATION_COURSES);
    start.run.candidates = settings.candidates.value_or(DEFAULT_CANDIDATES);
    // Part of the lab's recipe: a run without validation plays the window's
    // rules, fresh courses only, unless asked. At least one course a
    // generation stays fresh.
    const int hardDefault = start.run.validationCourses > 0 ? DEFAULT_HARD_COURSES : 0;
    start.run.hardCourses =
        std::min(settings.hardCourses.value_or(hardDefault), start.run.courses - 1);
    start.hard = HardCourses(start.run.hardCourses, HARD_COURSE_POOL);
    start.run.restartAfter =
        settings.restartAfter.value_or(start.run.validationCourses > 0 ? DEFAULT_RESTART_AFTER : 0);
    start.population = std::make_unique<neat::Population>(game.config, start.run.seed);
    start.courseRandom = RandomSource(game::trainingCourseSeed(start.run.seed));
    start.validation.random = RandomSource(game::validationCourseSeed(start.run.seed));
    return start;
}

RunStart resumedRun(const TrainSettings& settings, const game::GameConfig& game,
                    neat::StatisticsReporter& stats) {
    RunStart start;
    // Made with any seed: the checkpoint overwrites all its state.
    start.population = std::make_unique<neat::Population>(game.config, 0);
    start.run = readRunCheckpoint(settings.resumeFile, game, start.courseRandom, *start.population,
                                  stats, start.validation, start.hard);
    start.hard.setPerGeneration(start.run.hardCourses);
    for (const ResumedSetting& setting : resumedSettings(settings, start.run)) {
        if (setting.clashes) {
            throw UsageError(setting.option, "expected " + setting.saved + " as in " +
                                                 settings.resumeFile + ", or no value, got " +
                                                 *setting.given);
        }
    }
    // Fewer would play nothing and say nothing: a run cannot be made shorter.
    if (settings.generations < start.run.played) {
        throw UsageError("--generations", "expected at least the " +
                                              std::to_string(start.run.played) + " generations " +
                                              settings.resumeFile + " has played, got " +
                                              std::to_string(settings.generations));
    }
    return start;
}

}  // namespace lab
