#include "lab/train/lab_training.h"

#include <tbb/global_control.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "files/result_set.h"
#include "game/course.h"
#include "game/course_play.h"
#include "game/run_rules.h"
#include "game/training_core.h"
#include "lab/common/game_config.h"
#include "lab/common/lab_error.h"
#include "lab/train/champion_validation.h"
#include "lab/train/generation_courses.h"
#include "lab/train/hard_courses.h"
#include "lab/train/live_publisher.h"
#include "lab/train/output_folder.h"
#include "lab/train/progress_line.h"
#include "lab/train/run_checkpoint.h"
#include "lab/watch/watcher_program.h"
#include "neat/evolution/population.h"
#include "neat/report/statistics_reporter.h"

namespace lab {

namespace {

// Plays `genome` on the next `count` courses of `random`, and says course by
// course whether it survived to the cap; adds the frames played to `frames`.
std::vector<bool> playNextCourses(const neat::Genome& genome, const neat::Config& config,
                                  RandomSource& random, std::size_t count,
                                  std::atomic<long long>& frames) {
    const std::vector<long> played = game::playGenomeOnDrawnCourses(
        genome, config, random, static_cast<int>(count), VALIDATION_MAX_FRAMES);
    std::vector<bool> survived;
    survived.reserve(played.size());
    for (const long f : played) {
        frames += f;
        survived.push_back(f >= VALIDATION_MAX_FRAMES);
    }
    return survived;
}

// The chosen champion on the run's test courses, which nothing in the run
// has played: the share the run states. The courses are drawn in rounds
// that stay small whatever their number.
SurvivalShare testChampion(const neat::Genome& champion, const neat::Config& config,
                           std::uint64_t seed, int courses, std::atomic<long long>& frames) {
    RandomSource random(game::testCourseSeed(seed));
    const std::vector<bool> survived =
        playNextCourses(champion, config, random, static_cast<std::size_t>(courses), frames);
    SurvivalShare record;
    record.courses = courses;
    record.survived = static_cast<int>(std::count(survived.begin(), survived.end(), true));
    return record;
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

std::string shareText(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", share);
    return text;
}

std::string runDescription(const RunState& run, const game::GameConfig& game,
                           const char* stopReason, const SurvivalShare& test) {
    std::string text = "seed " + std::to_string(run.seed) + "\ncourses " +
                       std::to_string(run.courses) + "\nmax-frames " +
                       std::to_string(run.maxFrames) + "\ngenerations " +
                       std::to_string(run.played) + "\nsolved " + (run.solved ? "yes" : "no") +
                       "\nconfig-fingerprint " + fingerprintText(game.fingerprint) + "\n";
    if (run.validationCourses > 0) {
        text += "validation-courses " + std::to_string(run.validationCourses) + "\ncandidates " +
                std::to_string(run.candidates) + "\nhard-courses " +
                std::to_string(run.hardCourses) + "\nrestart-after " +
                std::to_string(run.restartAfter) + "\nrestarts " + std::to_string(run.restarts) +
                "\nchampion-survived " + std::to_string(run.champion.survived) +
                "\nchampion-courses " + std::to_string(run.champion.courses) + "\n";
    }
    if (run.cutShort) {
        text += "cut-short-by --minutes " + std::to_string(run.minutes) + "\n";
    }
    text += std::string("stop-reason ") + stopReason + "\n";
    if (test.courses > 0) {
        const ShareInterval interval = shareInterval(test, TEST_CONFIDENCE);
        text += "test-courses " + std::to_string(test.courses) + "\ntest-survived " +
                std::to_string(test.survived) + "\ntest-interval " + shareText(interval.low) + " " +
                shareText(interval.high) + "\n";
    }
    return text;
}

// Why the run ended: its champion was accepted, the configuration's fitness
// criterion was met (without validation), --minutes ran out, or the
// generations did.
const char* stopReasonOf(const RunState& run) {
    if (run.solved) {
        return run.validationCourses > 0 ? "accepted" : "criterion";
    }
    return run.cutShort ? "minutes" : "generations";
}

// A run at its start: fresh from the seed, or where a checkpoint left it.
struct RunStart {
    std::unique_ptr<neat::Population> population;
    RandomSource courseRandom{0};
    RunState run;
    ValidationState validation;
    HardCourses hard{0, HARD_COURSE_POOL};
};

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

// Settings given again on resuming must be the checkpoint's: others would
// make a run that neither run alone would have made.
RunStart resumedRun(const TrainSettings& settings, const game::GameConfig& game,
                    neat::StatisticsReporter& stats) {
    RunStart start;
    // Made with any seed: the checkpoint overwrites all its state.
    start.population = std::make_unique<neat::Population>(game.config, 0);
    start.run = readRunCheckpoint(settings.resumeFile, game, start.courseRandom, *start.population,
                                  stats, start.validation, start.hard);
    start.hard.setPerGeneration(start.run.hardCourses);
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
    if (settings.hardCourses &&
        std::min(*settings.hardCourses, run.courses - 1) != run.hardCourses) {
        clash("--hard-courses", std::to_string(run.hardCourses),
              std::to_string(*settings.hardCourses));
    }
    if (settings.restartAfter && *settings.restartAfter != run.restartAfter) {
        clash("--restart-after", std::to_string(run.restartAfter),
              std::to_string(*settings.restartAfter));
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
    const game::GameConfig game = game::loadGameConfig(configPath);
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
    // What watchers read (`zindle-lab watch`), beside the run's own files.
    const auto live = std::make_shared<LivePublisher>(folder.path(), game.text, run.played,
                                                      settings.generations, std::cerr);
    population.addReporter(live);
    if (settings.watch) {
        // The folder is checked and the window finds its configuration there.
        startWatcher(folder.path());
    }
    game::TrainingCore core(population, stats);

    // Without a limit the scheduler uses every core.
    std::unique_ptr<tbb::global_control> parallelism;
    if (settings.threads > 0) {
        parallelism =
            std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                  static_cast<std::size_t>(settings.threads));
    }

    TrainOutcome outcome;
    std::atomic<long long> validationFrames{0};
    RandomSource& validationRandom = start.validation.random;
    ChampionValidation validation(
        validationRule(run), [&](const neat::Genome& genome, std::size_t count) {
            return playNextCourses(genome, game.config, validationRandom, count, validationFrames);
        });
    validation.restore(start.validation.champion, run.champion, start.validation.tried);
    if (start.validation.champion) {
        core.chooseWinner(*start.validation.champion);
    }

    // The generation just played: its genomes stay where they are until the
    // next generation is bred, at the start of the next call of play().
    neat::GenomeList played;
    HardCourses& hard = start.hard;
    std::vector<long> playFrames;
    // Hard courses are kept whole from one generation to the next, so they
    // are played only while the pool and a generation's courses fit in
    // memory together; a frame cap too large for that plays fresh courses
    // only, each drawn as it is played.
    const std::size_t bytesPerCourse = game::courseBytes(run.maxFrames);
    const bool replaysHardCourses =
        run.hardCourses > 0 &&
        bytesPerCourse * (static_cast<std::size_t>(run.courses) + HARD_COURSE_POOL) <=
            game::kCourseBytesAtOnce;
    const auto evaluate = [&](const neat::GenomeList& genomes, const neat::Config& config) {
        if (!replaysHardCourses) {
            outcome.genomeFrames +=
                evaluateOnFreshCourses(genomes, config, courseRandom, run.courses, run.maxFrames);
        } else {
            const std::vector<game::Course> courses =
                hard.nextCourses(courseRandom, run.courses, run.maxFrames);
            outcome.genomeFrames += game::playGeneration(genomes, config, courses, run.maxFrames,
                                                         game::PlayPath::Fastest, &playFrames);
            hard.learn(genomes, courses, playFrames, run.maxFrames);
        }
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
        if (run.restartAfter > 0 && run.played - run.lastProgress >= run.restartAfter) {
            population.restart();
            ++run.restarts;
            run.lastProgress = run.played;
        }
        core.play(evaluate, 1);
        ++run.played;
        if (run.validationCourses > 0) {
            // With held-out courses the run is judged on them alone: the
            // configuration's fitness criterion measures luck on the
            // generation's courses.
            const double boundBefore = validation.champion() ? validation.championBound() : -1.0;
            run.solved = validation.considerGeneration(played);
            if (validation.championBound() > boundBefore) {
                run.lastProgress = run.played;
            }
            run.champion = validation.record();
            core.chooseWinner(*validation.champion());
            progress->show(&validation.record());
            live->generationDone(run.restarts, &validation.record(), validation.accepted());
        } else {
            run.solved = core.solved();
            progress->show(nullptr);
            live->generationDone(run.restarts, nullptr, false);
        }
        if (settings.checkpointEvery > 0 && run.played % settings.checkpointEvery == 0) {
            const ValidationState state{validation.champion(), validationRandom,
                                        validation.triedAmong(played)};
            lastCheckpoint =
                writeRunCheckpoint(run, game, courseRandom, population, *stats, state, hard);
            folder.replace(game::CHECKPOINT_FILE, lastCheckpoint);
        }
    }
    progress->finish();

    if (!population.best()) {
        throw LabError(settings.resumeFile.empty() ? "--generations" : settings.resumeFile,
                       "expected at least one generation to play");
    }
    const char* stopReason = stopReasonOf(run);
    live->finished(core.winner(), stopReason);
    // Stated only now, when nothing can change the champion any more.
    SurvivalShare test;
    if (settings.testCourses > 0) {
        test = testChampion(core.winner(), game.config, run.seed, settings.testCourses,
                            validationFrames);
        progress->test(test, shareInterval(test, TEST_CONFIDENCE));
    }

    // The whole result in place together, or none of it: a failure leaves
    // the earlier run's files whole, never some of each.
    files::ResultSet result(folder.path());
    core.addResults(result);
    result.add(game::RUN_FILE, runDescription(run, game, stopReason, test));
    addCheckpointTo(result, lastCheckpoint);
    result.commit();

    outcome.seed = run.seed;
    outcome.genomeFrames += validationFrames;
    outcome.played = run.played;
    outcome.solved = run.solved;
    outcome.bestFitness = population.best()->fitness.value_or(0.0);
    outcome.test = test;
    outcome.stopReason = stopReason;
    return outcome;
}

}  // namespace lab
