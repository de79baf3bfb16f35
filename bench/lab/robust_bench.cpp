// How good a champion `zindle-lab train` hands over with its defaults, and
// how long it takes: repeats `zindle-lab train --seed S --out DIR` for N seeds
// and scores each champion as `zindle-lab score DIR/genom.txt --courses C
// --seed X` does (C 100,000 unless --score-courses says otherwise), beside
// the share the run itself states from its test courses.
//
//   bench/lab/robust_bench N [--first-seed S] [--score-seed X] [--threads T]
//                          [--score-courses C]
//
// Each seed's line also says where the run's frames went besides training
// (validation, simplification and test), its restarts, and the champion's
// size before and after simplification. Prints one line per seed, then
//
//   ROBUST: median S % of fresh courses survived, lowest L %, stated-minus-scored
//   median G points, median wall W s, median processor P s (longest Q s),
//   median network H hidden nodes and C connections (before simplification
//   H0 and C0) (N seeds)
//
// Seeds run one after the other, each on every core (or T threads), so the
// wall time of each is what a user waits for.
//
// The same line, from runs played by a sweep (on a cluster, say), comes from
//
//   zindle-lab sweep --out S --config lab-params.txt --seeds FIRST-LAST --jobs 1 --threads T
//   zindle-lab compare S --robust --score-seed X
//
// which scores each champion with the same code (on --score-courses,
// default 200).

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/course_play.h"
#include "game/game_config.h"
#include "game/run_rules.h"
#include "lab/common/genome_file.h"
#include "lab/score/champion_score.h"
#include "lab/train/lab_training.h"
#include "neat/config/config.h"
#include "random/random_source.h"

namespace {

constexpr int SCORE_COURSES = 100000;
constexpr long SCORE_FRAMES = game::COURSE_FRAME_CAP;

// Processor time used by this process so far, all threads together: the
// work a run took whatever else the machine was doing.
double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

struct Options {
    int seeds = 0;
    std::uint64_t firstSeed = 1;
    std::uint64_t scoreSeed = 1;
    int threads = 0;
    int scoreCourses = SCORE_COURSES;
};

bool parse(int argc, char** argv, Options& options) {
    if (argc < 2) {
        return false;
    }
    options.seeds = std::atoi(argv[1]);
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const unsigned long long value = std::strtoull(argv[i + 1], nullptr, 10);
        if (name == "--first-seed") {
            options.firstSeed = value;
        } else if (name == "--score-seed") {
            options.scoreSeed = value;
        } else if (name == "--threads") {
            options.threads = static_cast<int>(value);
        } else if (name == "--score-courses") {
            options.scoreCourses = static_cast<int>(value);
        } else {
            return false;
        }
    }
    return options.seeds > 0 && options.scoreCourses > 0 && argc % 2 == 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: robust_bench N [--first-seed S] [--score-seed X] [--threads T] "
                     "[--score-courses C]\n");
        return 2;
    }
    const neat::Config config = game::loadGameConfig(ZINDLE_LAB_CONFIG).config;
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / "zindle-robust-bench";
    std::vector<double> shares, gaps, walls, processors, hidden, connections, hiddenBefore,
        connectionsBefore;
    for (int i = 0; i < options.seeds; ++i) {
        const std::uint64_t seed = options.firstSeed + static_cast<std::uint64_t>(i);
        const std::filesystem::path out = scratch / std::to_string(seed);
        std::filesystem::create_directories(out);

        lab::TrainSettings settings;
        settings.configPath = ZINDLE_LAB_CONFIG;
        settings.seed = seed;
        settings.threads = options.threads;
        settings.outDir = out.string();
        std::ostringstream progress;
        const auto start = std::chrono::steady_clock::now();
        const double processorStart = processorSeconds();
        const lab::TrainOutcome outcome = lab::runTraining(settings, progress, false);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double processor = processorSeconds() - processorStart;

        const neat::Genome champion =
            lab::loadGenome((out / game::GENOME_FILE).string(), 0, config);
        RandomSource courseRandom(game::scoreCourseSeed(options.scoreSeed));
        const lab::ChampionScore score =
            lab::summariseScore(game::playGenomeOnDrawnCourses(champion, config, courseRandom,
                                                               options.scoreCourses, SCORE_FRAMES),
                                SCORE_FRAMES);
        int hiddenNodes = 0;
        for (const auto& node : champion.nodes) {
            hiddenNodes += node.first >= champion.numOutputs ? 1 : 0;
        }
        int enabled = 0;
        for (const auto& connection : champion.connections) {
            enabled += connection.second.enabled ? 1 : 0;
        }
        const double stated = 100.0 * outcome.test.share();
        const lab::Simplification& simplified = outcome.simplification;
        std::printf(
            "seed %llu: %.3f %% survived (%d of %d), stated %.3f %% (%d of %d), %d generations, "
            "%d restarts, stopped: %s, wall %.1f s, processor %.1f s, %.0f %% of frames beyond "
            "training, %d hidden nodes, %d connections (simplification %s, from %d and %d)\n",
            static_cast<unsigned long long>(seed), 100.0 * score.survivedShare, score.survived,
            score.courses, stated, outcome.test.survived, outcome.test.courses, outcome.played,
            outcome.restarts, outcome.stopReason, wall, processor,
            100.0 * static_cast<double>(outcome.validationFrames) /
                static_cast<double>(std::max(1LL, outcome.genomeFrames)),
            hiddenNodes, enabled, lab::verdictWord(simplified.verdict),
            hiddenNodes + simplified.hiddenNodesRemoved, enabled + simplified.connectionsRemoved);
        std::fflush(stdout);
        shares.push_back(100.0 * score.survivedShare);
        gaps.push_back(stated - 100.0 * score.survivedShare);
        walls.push_back(wall);
        processors.push_back(processor);
        hidden.push_back(hiddenNodes);
        connections.push_back(enabled);
        hiddenBefore.push_back(hiddenNodes + simplified.hiddenNodesRemoved);
        connectionsBefore.push_back(enabled + simplified.connectionsRemoved);
    }
    std::printf(
        "ROBUST: median %.3f %% of fresh courses survived, lowest %.3f %%, stated-minus-scored "
        "median %.3f points, median wall %.0f s, median processor %.0f s (longest %.0f s), "
        "median network %.0f hidden nodes and %.0f connections (before simplification %.0f and "
        "%.0f) (%d seeds)\n",
        median(shares), *std::min_element(shares.begin(), shares.end()), median(gaps),
        median(walls), median(processors), *std::max_element(processors.begin(), processors.end()),
        median(hidden), median(connections), median(hiddenBefore), median(connectionsBefore),
        options.seeds);
    return 0;
}
