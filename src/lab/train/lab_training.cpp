#include "lab/train/lab_training.h"

#include <tbb/global_control.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "files/result_set.h"
#include "game/course.h"
#include "game/training_core.h"
#include "lab/common/game_config.h"
#include "lab/common/lab_error.h"
#include "lab/train/champion_validation.h"
#include "lab/train/generation_courses.h"
#include "lab/train/genome_plays.h"
#include "lab/train/output_folder.h"
#include "lab/train/parallel_evaluation.h"
#include "lab/train/progress_line.h"
#include "lab/train/run_checkpoint.h"
#include "neat/evolution/population.h"
#include "neat/report/statistics_reporter.h"

namespace {

// The validation courses of the run with seed `seed` are drawn from a stream
// of their own, apart from both the engine's and the training courses', so
// that selection never plays them.
std::uint64_t validationSeed(std::uint64_t seed) {
    return seed ^ 0x6a09e667f3bcc909ull;
}

std::vector<Course> drawValidationCourses(std::uint64_t seed, int count) {
    RandomSource random(validationSeed(seed));
    std::vector<Course> courses;
    courses.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        courses.push_back(drawCourse(random, VALIDATION_MAX_FRAMES));
    }
    return courses;
}

std::uint64_t unpredictableSeed() {
    RandomSource entropy;
    return entropy.engine()();
}

std::string fingerprintText(std::uint64_t fingerprint) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(fingerprint));
    return text;
}

std::string runDescription(const RunState& run, const GameConfig& game) {
    return "seed " + std::to_string(run.seed) + "\ncourses " + std::to_string(run.courses) +
           "\nmax-frames " + std::to_string(run.maxFrames) + "\ngenerations " +
           std::to_string(run.played) + "\nsolved " + (run.solved ? "yes" : "no") +
           "\nconfig-fingerprint " + fingerprintText(game.fingerprint) + "\n" +
           (run.validationCourses > 0
                ? "validation-courses " + std::to_string(run.validationCourses) + "\ncandidates " +
                      std::to_string(run.candidates) + "\nchampion-survived " +
                      std::to_string(run.championSurvived) + "\n"
                : std::string()) +
           (run.cutShort ? "cut-short-by --minutes " + std::to_string(run.minutes) + "\n"
                         : std::string());
}

// A run at its start: fresh from the seed, or where a checkpoint left it.
struct RunStart {
    std::unique_ptr<neat::Population> population;
    RandomSource courseRandom{0};
    RunState run;
    std::optional<neat::Genome> champion;  // a validated champion, when resumed
};

RunStart freshRun(const TrainSettings& settings, const GameConfig& game) {
    RunStart start;
    start.run.seed = settings.seed ? *settings.seed : unpredictableSeed();
    start.run.courses = settings.courses.value_or(DEFAULT_COURSES);
    start.run.maxFrames = settings.maxFrames.value_or(DEFAULT_MAX_FRAMES);
    start.run.validationCourses = settings.validationCourses.value_or(DEFAULT_VALIDATION_COURSES);
    start.run.candidates = settings.candidates.value_or(DEFAULT_CANDIDATES);
    start.population = std::make_unique<neat::Population>(game.config, start.run.seed);
    start.courseRandom = RandomSource(training::courseSeed(start.run.seed));
    return start;
}

// Settings given again on resuming must be the checkpoint's: others would
// make a run that neither run alone would have made.
RunStart resumedRun(const TrainSettings& settings, const GameConfig& game,
                    neat::StatisticsReporter& stats) {
    RunStart start;
    // Made with any seed: the checkpoint overwrites all its state.
    start.population = std::make_unique<neat::Population>(game.config, 0);
    start.run = readRunCheckpoint(settings.resumeFile, game, start.courseRandom, *start.population,
                                  stats, start.champion);
    const auto clash = [&](const char* option, const std::string& saved, const std::string& given) {
        throw UsageError(option, "expected " + saved + " as in " + settings.resumeFile +
                                     ", or no value, got " + given);
    };
    const RunState& run = start.run;
    if (settings.courses && *settings.courses != run.courses) {
        clash("--courses", std::to_string(run.courses), std::to_string(*settings.courses));
    }
    if (settings.maxFrames && *settings.maxFrames != run.maxFrames) {
        clash("--max-frames", std::to_string(run.maxFrames), std::to_string(*settings.maxFrames));
    }
    if (settings.validationCourses && *settings.validationCourses != run.validationCourses) {
        clash("--validation-courses", std::to_string(run.validationCourses),
              std::to_string(*settings.validationCourses));
    }
    if (settings.candidates && *settings.candidates != run.candidates) {
        clash("--candidates", std::to_string(run.candidates), std::to_string(*settings.candidates));
    }
    if (settings.seed && *settings.seed != run.seed) {
        clash("--seed", std::to_string(run.seed), std::to_string(*settings.seed));
    }
    // Fewer would play nothing and say nothing: a run cannot be made shorter.
    if (settings.generations < run.played) {
        throw UsageError("--generations", "expected at least the " + std::to_string(run.played) +
                                              " generations " + settings.resumeFile +
                                              " has played, got " +
                                              std::to_string(settings.generations));
    }
    return start;
}

}  // namespace

TrainOutcome runTraining(const TrainSettings& settings, std::ostream& out, bool terminal) {
    const std::string configPath =
        settings.configPath.empty() ? defaultConfigPath(LAB_CONFIG_FILE) : settings.configPath;
    const GameConfig game = loadGameConfig(configPath);
    const OutputFolder folder(settings.outDir);

    const auto stats = std::make_shared<neat::StatisticsReporter>();
    RunStart start =
        settings.resumeFile.empty() ? freshRun(settings, game) : resumedRun(settings, game, *stats);
    neat::Population& population = *start.population;
    RandomSource& courseRandom = start.courseRandom;
    RunState& run = start.run;
    out << "seed " << run.seed << "\n" << std::flush;
    // Output that cannot be written is found before the work, not after it.
    checkProgressOutput(out);

    const auto progress =
        std::make_shared<ProgressLine>(out, terminal, run.played, settings.generations);
    population.addReporter(progress);
    training::TrainingCore core(population, stats);

    // Without a limit the scheduler uses every core.
    std::unique_ptr<tbb::global_control> parallelism;
    if (settings.threads > 0) {
        parallelism =
            std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                  static_cast<std::size_t>(settings.threads));
    }

    TrainOutcome outcome;
    std::atomic<long long> validationFrames{0};
    const std::vector<Course> validationCourses =
        drawValidationCourses(run.seed, run.validationCourses);
    ChampionValidation validation(
        run.validationCourses, run.candidates,
        [&](const neat::Genome& genome, std::size_t first, std::size_t count) {
            const std::vector<long> frames =
                playOnCourses(genome, game.config, validationCourses.data() + first, count,
                              VALIDATION_MAX_FRAMES);
            std::vector<bool> survived;
            for (const long f : frames) {
                validationFrames += f;
                survived.push_back(f >= VALIDATION_MAX_FRAMES);
            }
            return survived;
        });
    if (start.champion) {
        validation.restore(*start.champion, {run.championSurvived, run.validationCourses});
        core.chooseWinner(*start.champion);
    }

    // The generation just played: its genomes stay where they are until the
    // next generation is bred, at the start of the next call of play().
    neat::GenomeList played;
    const auto evaluate = [&](const neat::GenomeList& genomes, const neat::Config& config) {
        outcome.genomeFrames +=
            evaluateOnFreshCourses(genomes, config, courseRandom, run.courses, run.maxFrames);
        played = genomes;
    };
    const auto started = std::chrono::steady_clock::now();
    const auto outOfTime = [&] {
        return settings.minutes && std::chrono::steady_clock::now() - started >=
                                       std::chrono::minutes(*settings.minutes);
    };
    // The checkpoint belongs to the result it was taken in: written again
    // with it, or an earlier run's removed with the earlier result.
    std::string lastCheckpoint;
    // One generation per call, so that a checkpoint can follow any of them.
    while (!run.solved && run.played < settings.generations) {
        if (outOfTime()) {
            run.cutShort = true;
            run.minutes = *settings.minutes;
            break;
        }
        core.play(evaluate, 1);
        ++run.played;
        if (run.validationCourses > 0) {
            // With held-out courses the run is judged on them alone: the
            // configuration's fitness criterion measures luck on the
            // generation's courses.
            run.solved = validation.considerGeneration(played);
            run.championSurvived = validation.record().survived;
            core.chooseWinner(*validation.champion());
            progress->show(&validation.record());
        } else {
            run.solved = core.solved();
            progress->show(nullptr);
        }
        if (settings.checkpointEvery > 0 && run.played % settings.checkpointEvery == 0) {
            lastCheckpoint = writeRunCheckpoint(run, game, courseRandom, population, *stats,
                                                validation.champion());
            folder.replace(CHECKPOINT_FILE, lastCheckpoint);
        }
    }
    progress->finish();

    if (!population.best()) {
        throw LabError(settings.resumeFile.empty() ? "--generations" : settings.resumeFile,
                       "expected at least one generation to play");
    }
    // The whole result in place together, or none of it: a failure leaves
    // the earlier run's files whole, never some of each.
    files::ResultSet result(folder.path());
    core.addResults(result);
    result.add(RUN_FILE, runDescription(run, game));
    addCheckpointTo(result, lastCheckpoint);
    result.commit();

    outcome.seed = run.seed;
    outcome.genomeFrames += validationFrames;
    outcome.played = run.played;
    outcome.solved = run.solved;
    outcome.bestFitness = population.best()->fitness.value_or(0.0);
    return outcome;
}
