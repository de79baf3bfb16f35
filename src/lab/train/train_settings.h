#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "game/run_rules.h"

namespace lab {

// The lab's training recipe, with the configuration lab-params.txt: every
// genome plays 10 courses a generation, 4 of them replays of courses the
// fittest genomes lately failed on; after each generation the 5 fittest
// genomes not tried before are candidates for champion, each playing fresh
// validation courses until a sequential test accepts or refuses it. The run
// ends once one is accepted, or after 2,000 generations; a population that
// has neither bettered the champion nor come near acceptance for 150
// generations starts afresh. The accepted champion is then simplified, and
// the simplification kept only once the same test accepts it on courses of
// its own. Then the champion plays 100,000 test courses (1,000 without
// validation), and their count is the share the run states. docs/lab.md
// gives the figures behind these values.
constexpr int DEFAULT_GENERATIONS = 2000;
constexpr int DEFAULT_COURSES = 10;
constexpr long DEFAULT_MAX_FRAMES = game::COURSE_FRAME_CAP;
constexpr int DEFAULT_VALIDATION_COURSES = 20000;
constexpr int DEFAULT_CANDIDATES = 5;
// Enough for the interval to tell a champion of 99.98 % from one of 99.9 %;
// a run without validation, by the window's rules, keeps its 1,000.
constexpr int DEFAULT_TEST_COURSES = 100000;
constexpr int DEFAULT_TEST_COURSES_WITHOUT_VALIDATION = 1000;
constexpr int DEFAULT_HARD_COURSES = 4;
// Courses the fittest lately failed on, kept to be played again.
constexpr std::size_t HARD_COURSE_POOL = 32;
// A population whose best candidates have neither improved on the champion
// nor come near acceptance for this many generations starts afresh; the
// champion stays.
constexpr int DEFAULT_RESTART_AFTER = 150;

// A candidate is accepted by Wald's sequential test, with the rule
// ChampionValidation::Rule's defaults give (validation_rule.h).
// The confidence of the interval the run states around its test share.
constexpr double TEST_CONFIDENCE = 0.95;

// What `zindle-lab train` was asked for.
struct TrainSettings {
    std::string configPath;  // empty: lab-params.txt beside the program
    int generations =
        DEFAULT_GENERATIONS;            // of the whole run, a resumed one's earlier ones included
    std::optional<std::uint64_t> seed;  // empty: drawn unpredictably
    int threads = 0;                    // 0: every core
    std::string outDir = ".";
    std::optional<int> courses;            // empty: the default, or the checkpoint's
    int checkpointEvery = 0;               // 0: no checkpoint
    std::string resumeFile;                // empty: a fresh run
    std::optional<long> maxFrames;         // empty: 20,000, or the checkpoint's
    std::optional<int> validationCourses;  // empty: the default, or the checkpoint's
    std::optional<int> candidates;         // empty: the default, or the checkpoint's
    std::optional<int> hardCourses;        // empty: the default, or the checkpoint's
    std::optional<int> restartAfter;       // empty: the default, or the checkpoint's
    std::optional<int> testCourses;        // empty: the default; 0: no test
    std::optional<int> minutes;            // empty: no limit on the wall time
    bool watch = false;                    // a window follows the run (lab/watch/watcher_program.h)
    // Replace the results of another run found in the output folder; without
    // it only a run resuming from that folder's own checkpoint may.
    bool replace = false;
};

}  // namespace lab
