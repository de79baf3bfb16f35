#include "lab/train/lab_training.h"

#include <tbb/global_control.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "files/result_set.h"
#include "game/course.h"
#include "game/course_play.h"
#include "game/game_config.h"
#include "game/run_rules.h"
#include "game/shipped_files.h"
#include "game/training_core.h"
#include "lab/common/lab_error.h"
#include "lab/common/run_file_reader.h"
#include "lab/train/champion_simplification.h"
#include "lab/train/champion_validation.h"
#include "lab/train/live_publisher.h"
#include "lab/train/output_folder.h"
#include "lab/train/progress_line.h"
#include "lab/train/run_checkpoint.h"
#include "lab/train/run_file.h"
#include "lab/train/run_start.h"
#include "lab/train/validation_rule.h"
#include "lab/watch/watcher_program.h"
#include "neat/evolution/population.h"
#include "neat/report/statistics_reporter.h"
#include "text/number_text.h"

namespace lab {

namespace {

// Plays each of `genomes` on `count` courses of its own, drawn from `random`
// for the genomes in list order, all together, each to the cap a champion
// is judged at; adds the frames played to `frames`.
std::vector<std::vector<bool>> playNextCoursesTogether(
    const std::vector<const neat::Genome*>& genomes, const neat::Config& config,
    RandomSource& random, std::size_t count, std::atomic<long long>& frames) {
    const std::vector<std::vector<long>> played = game::playGenomesOnDrawnCourses(
        genomes, config, random, static_cast<int>(count), game::COURSE_FRAME_CAP);
    std::vector<std::vector<bool>> survived(played.size());
    for (std::size_t g = 0; g < played.size(); ++g) {
        for (const long f : played[g]) {
            frames += f;
            survived[g].push_back(game::survivedCourse(f, game::COURSE_FRAME_CAP));
        }
    }
    return survived;
}

// The same for one genome: its next `count` courses of `random`, course by
// course whether it survived.
std::vector<bool> playNextCourses(const neat::Genome& genome, const neat::Config& config,
                                  RandomSource& random, std::size_t count,
                                  std::atomic<long long>& frames) {
    return playNextCoursesTogether({&genome}, config, random, count, frames).front();
}

// The courses of a fixed screening set, drawn once, that a simplification
// of the champion may lose: played a block at a time, stopping once more
// are lost than allowed.
class ScreeningCourses {
  public:
    static constexpr int COURSES = 1024;

    ScreeningCourses(const neat::Config& config, RandomSource& random,
                     std::atomic<long long>& frames)
        : config_(config), frames_(frames) {
        for (int i = 0; i < COURSES; ++i) {
            courses_.push_back(game::drawCourse(random, game::COURSE_FRAME_CAP));
        }
    }

    int lost(const neat::Genome& genome, int mostLost) const {
        int lost = 0;
        for (std::size_t first = 0; first < courses_.size() && lost <= mostLost;
             first += ChampionValidation::COURSE_BLOCK) {
            const std::size_t count =
                std::min(ChampionValidation::COURSE_BLOCK, courses_.size() - first);
            for (const long f : game::playGenomeOnCourses(genome, config_, &courses_[first], count,
                                                          game::COURSE_FRAME_CAP)) {
                frames_ += f;
                lost += game::survivedCourse(f, game::COURSE_FRAME_CAP) ? 0 : 1;
            }
        }
        return lost;
    }

  private:
    const neat::Config& config_;
    std::atomic<long long>& frames_;
    std::vector<game::Course> courses_;
};

// A run of the lab's recipe, taken step by step: runTraining below lists
// the steps in the order they are taken, one member function each.
class LabRun {
  public:
    // Reads the configuration, checks the output folder and the output,
    // starts the run fresh or from its checkpoint, and prints its seed.
    LabRun(const TrainSettings& settings, std::ostream& out, bool terminal);

    // Whether another generation is to be played: not once the run is
    // solved or has played its generations, nor once --minutes ran out
    // (which cuts the run short).
    bool wantsAnotherGeneration();
    // A population that has not bettered the champion for
    // --restart-after generations starts afresh; the champion stays.
    void restartIfStalled();
    // The engine breeds the next generation (after the first) and it plays
    // its training courses, hard courses replayed among fresh ones.
    void playGeneration();
    // The generation's best candidates are validated and the champion
    // chosen, or, without validation, the fitness criterion decides;
    // the progress line shows the generation.
    void judgeGeneration();
    // What watchers read (`zindle-lab watch`, lab/common/live_run.h): the
    // generation's figures and best genome, the champion's validation.
    void publishGeneration();
    // Every --checkpoint-every generations, the run's whole state.
    void checkpointIfDue();

    // The progress line's last word; a run that played nothing fails here.
    void endGenerations();
    // An accepted champion loses the nodes and connections it does not
    // need; a simplification that changes its play replaces it only once
    // the champion's test accepts it on courses of its own.
    void simplifyChampion();
    // Tells watchers that the run has stopped and why, and shows them the
    // champion (simplified, when that was kept).
    void publishEnd();
    // The chosen champion on the run's test courses, which nothing in the
    // run has played: the share the run states.
    void testChampion();
    // The result files in place together, or none of them.
    void writeResults();
    TrainOutcome outcome() const;

  private:
    void evaluate(const neat::GenomeList& genomes, const neat::Config& config);
    bool outOfTime() const;

    const TrainSettings& settings_;
    const game::GameConfig game_;
    const OutputFolder folder_;
    const std::shared_ptr<neat::StatisticsReporter> stats_;
    RunStart start_;
    RunState& run_;
    std::shared_ptr<ProgressLine> progress_;
    std::shared_ptr<LivePublisher> live_;
    std::optional<game::TrainingCore> core_;
    // Without a limit the scheduler uses every core.
    std::unique_ptr<tbb::global_control> parallelism_;
    std::atomic<long long> genomeFrames_{0};
    std::atomic<long long> validationFrames_{0};
    std::optional<ChampionValidation> validation_;
    // The generation just played: its genomes stay where they are until the
    // next generation is bred, at the start of the next playGeneration.
    neat::GenomeList played_;
    std::vector<long> playFrames_;
    // Hard courses are kept whole from one generation to the next, so they
    // are played only while the pool and a generation's courses fit in
    // memory together; a frame cap too large for that plays fresh courses
    // only, each round drawn as it is played.
    bool replaysHardCourses_ = false;
    std::chrono::steady_clock::time_point started_;
    // The checkpoint belongs to the result it was taken in: written again
    // with it, or an earlier run's removed with the earlier result.
    std::string lastCheckpoint_;
    SurvivalShare test_;
};

// A folder holding a run's results is that run's: a second train there
// (with --out left at the working directory, say) would replace them. Only
// --replace takes it over, or resuming that same run: from the folder's own
// checkpoint, or from a checkpoint of the seed and configuration its
// run.txt states.
bool resumesRunOf(const TrainSettings& settings, const OutputFolder& folder, const RunState& run,
                  const game::GameConfig& game) {
    if (settings.resumeFile.empty()) {
        return false;
    }
    std::error_code error;
    const std::filesystem::path own = std::filesystem::path(folder.path()) / game::CHECKPOINT_FILE;
    if (std::filesystem::equivalent(settings.resumeFile, own, error)) {
        return true;
    }
    try {
        const RunFile earlier =
            RunFile::read(std::filesystem::path(folder.path()) / game::RUN_FILE);
        return earlier.value("seed") == std::to_string(run.seed) &&
               earlier.value("config-fingerprint") == text::hexNumber(game.fingerprint);
    } catch (const std::exception&) {
        return false;
    }
}

void refuseOtherResults(const TrainSettings& settings, const OutputFolder& folder,
                        const RunState& run, const game::GameConfig& game) {
    if (settings.replace || !folder.holdsResults() || resumesRunOf(settings, folder, run, game)) {
        return;
    }
    throw LabError(folder.path(), "expected a folder without another run's results, got " +
                                      std::string(game::RUN_FILE) + " or " + game::GENOME_FILE +
                                      "; give --replace to replace them, or another --out");
}

std::string configPathOf(const TrainSettings& settings) {
    return settings.configPath.empty() ? game::shippedFilePath(game::LAB_CONFIG_FILE)
                                       : settings.configPath;
}

LabRun::LabRun(const TrainSettings& settings, std::ostream& out, bool terminal)
    : settings_(settings),
      game_(game::loadGameConfig(configPathOf(settings))),
      folder_(settings.outDir),
      stats_(std::make_shared<neat::StatisticsReporter>()),
      start_(settings.resumeFile.empty() ? freshRun(settings, game_)
                                         : resumedRun(settings, game_, *stats_)),
      run_(start_.run) {
    refuseOtherResults(settings, folder_, run_, game_);
    out << "seed " << run_.seed << "\n" << std::flush;
    // Output that cannot be written is found before the work, not after it.
    checkProgressOutput(out);
    progress_ = std::make_shared<ProgressLine>(out, terminal, run_.played, settings.generations);
    start_.population->addReporter(progress_);
    live_ = std::make_shared<LivePublisher>(folder_.path(), game_.text, run_.played,
                                            settings.generations, std::cerr);
    start_.population->addReporter(live_);
    if (settings.watch) {
        // The folder is checked, and the window finds the run's
        // configuration there.
        startWatcher(folder_.path());
    }
    core_.emplace(*start_.population, stats_);
    if (settings.threads > 0) {
        parallelism_ =
            std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                  static_cast<std::size_t>(settings.threads));
    }
    validation_.emplace(validationRule(run_),
                        [this](const std::vector<const neat::Genome*>& genomes, std::size_t count) {
                            return playNextCoursesTogether(genomes, game_.config,
                                                           start_.validation.random, count,
                                                           validationFrames_);
                        });
    validation_->restore(start_.validation.champion, run_.champion, start_.validation.tried);
    if (start_.validation.champion) {
        core_->chooseWinner(*start_.validation.champion);
    }
    replaysHardCourses_ =
        run_.hardCourses > 0 && static_cast<std::size_t>(run_.courses) + HARD_COURSE_POOL <=
                                    game::coursesFitting(run_.maxFrames);
    started_ = std::chrono::steady_clock::now();
}

bool LabRun::outOfTime() const {
    return settings_.minutes &&
           std::chrono::steady_clock::now() - started_ >= std::chrono::minutes(*settings_.minutes);
}

bool LabRun::wantsAnotherGeneration() {
    if (run_.solved || run_.played >= settings_.generations) {
        return false;
    }
    if (outOfTime()) {
        run_.cutShort = true;
        run_.minutes = *settings_.minutes;
        return false;
    }
    return true;
}

void LabRun::restartIfStalled() {
    if (run_.restartAfter > 0 && run_.played - run_.lastProgress >= run_.restartAfter) {
        start_.population->restart();
        ++run_.restarts;
        run_.lastProgress = run_.played;
    }
}

void LabRun::evaluate(const neat::GenomeList& genomes, const neat::Config& config) {
    if (!replaysHardCourses_) {
        try {
            genomeFrames_ += game::playGenerationOnDrawnCourses(
                genomes, config, start_.courseRandom, run_.courses, run_.maxFrames);
        } catch (const std::bad_alloc&) {
            throw LabError("--max-frames",
                           "expected a frame cap whose course fits in memory (" +
                               std::to_string(game::obstaclesForFrames(run_.maxFrames)) +
                               " pipes for " + std::to_string(run_.maxFrames) + " frames did not)");
        }
    } else {
        const std::vector<game::Course> courses =
            start_.hard.nextCourses(start_.courseRandom, run_.courses, run_.maxFrames);
        genomeFrames_ += game::playGeneration(genomes, config, courses, run_.maxFrames,
                                              game::PlayPath::Fastest, &playFrames_);
        start_.hard.learn(genomes, courses, playFrames_, run_.maxFrames);
    }
    played_ = genomes;
}

void LabRun::playGeneration() {
    // One generation per call, so that a checkpoint can follow any of them.
    core_->play([this](const neat::GenomeList& genomes,
                       const neat::Config& config) { evaluate(genomes, config); },
                1);
    ++run_.played;
}

void LabRun::judgeGeneration() {
    if (run_.validationCourses > 0) {
        // With held-out courses the run is judged on them alone: the
        // configuration's fitness criterion measures luck on the
        // generation's courses.
        ChampionValidation& validation = *validation_;
        const double boundBefore = validation.champion() ? validation.championBound() : -1.0;
        run_.solved = validation.considerGeneration(played_);
        if (validation.championBound() > boundBefore || validation.cameNear()) {
            run_.lastProgress = run_.played;
        }
        run_.champion = validation.record();
        core_->chooseWinner(*validation.champion());
        progress_->show(&validation.record());
    } else {
        run_.solved = core_->solved();
        progress_->show(nullptr);
    }
}

void LabRun::publishGeneration() {
    const bool validates = run_.validationCourses > 0;
    live_->generationDone(run_.restarts, validates ? &validation_->record() : nullptr,
                          validates && validation_->accepted());
}

void LabRun::checkpointIfDue() {
    if (settings_.checkpointEvery > 0 && run_.played % settings_.checkpointEvery == 0) {
        const ValidationState state{validation_->champion(), start_.validation.random,
                                    validation_->triedAmong(played_)};
        lastCheckpoint_ = writeRunCheckpoint(run_, game_, start_.courseRandom, *start_.population,
                                             *stats_, state, start_.hard);
        folder_.replace(game::CHECKPOINT_FILE, lastCheckpoint_);
    }
}

void LabRun::endGenerations() {
    progress_->finish();
    if (!start_.population->best()) {
        throw LabError(settings_.resumeFile.empty() ? "--generations" : settings_.resumeFile,
                       "expected at least one generation to play");
    }
}

void LabRun::simplifyChampion() {
    if (run_.validationCourses <= 0 || !run_.solved) {
        return;
    }
    RandomSource random(game::simplificationCourseSeed(run_.seed));
    const ScreeningCourses screening(game_.config, random, validationFrames_);
    neat::Genome champion = *validation_->champion();
    run_.simplification = lab::simplifyChampion(
        champion,
        [&screening](const neat::Genome& genome, int mostLost) {
            return screening.lost(genome, mostLost);
        },
        validation_->rule(),
        [this, &random](const std::vector<const neat::Genome*>& genomes, std::size_t count) {
            return playNextCoursesTogether(genomes, game_.config, random, count, validationFrames_);
        });
    core_->chooseWinner(champion);
}

void LabRun::publishEnd() {
    live_->finished(core_->winner(), stopReasonOf(run_));
}

void LabRun::testChampion() {
    // Stated only now, when nothing can change the champion any more. The
    // courses are drawn in rounds that stay small whatever their number.
    const int courses = settings_.testCourses.value_or(
        run_.validationCourses > 0 ? DEFAULT_TEST_COURSES
                                   : DEFAULT_TEST_COURSES_WITHOUT_VALIDATION);
    if (courses <= 0) {
        return;
    }
    RandomSource random(game::testCourseSeed(run_.seed));
    const std::vector<bool> survived =
        playNextCourses(core_->winner(), game_.config, random, static_cast<std::size_t>(courses),
                        validationFrames_);
    test_.courses = courses;
    test_.survived = static_cast<int>(std::count(survived.begin(), survived.end(), true));
    progress_->test(test_, shareInterval(test_, TEST_CONFIDENCE));
}

void LabRun::writeResults() {
    // A failure leaves the earlier run's files whole, never some of each.
    files::ResultSet result(folder_.path());
    core_->addResults(result);
    result.add(game::RUN_FILE,
               runFileText(run_, game_, stopReasonOf(run_), test_, settings_.generations));
    addCheckpointTo(result, lastCheckpoint_);
    result.commit();
}

TrainOutcome LabRun::outcome() const {
    TrainOutcome outcome;
    outcome.seed = run_.seed;
    outcome.genomeFrames = genomeFrames_ + validationFrames_;
    outcome.validationFrames = validationFrames_;
    outcome.restarts = run_.restarts;
    outcome.simplification = run_.simplification;
    outcome.played = run_.played;
    outcome.solved = run_.solved;
    outcome.bestFitness = start_.population->best()->fitness.value_or(0.0);
    outcome.test = test_;
    outcome.stopReason = stopReasonOf(run_);
    return outcome;
}

}  // namespace

TrainOutcome runTraining(const TrainSettings& settings, std::ostream& out, bool terminal) {
    LabRun run(settings, out, terminal);
    while (run.wantsAnotherGeneration()) {
        run.restartIfStalled();
        run.playGeneration();
        run.judgeGeneration();
        run.publishGeneration();
        run.checkpointIfDue();
    }
    run.endGenerations();
    run.simplifyChampion();
    run.publishEnd();
    run.testChampion();
    run.writeResults();
    return run.outcome();
}

}  // namespace lab
