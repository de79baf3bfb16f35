#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The lab's training recipe, with the configuration lab-params.txt: every
// genome plays 10 fresh courses a generation; after each generation the 5
// fittest genomes not tried before play 300 held-out validation courses, and
// the one that survives the most of them is the champion. The run ends when
// the champion survives all 300, or after 1,000 generations. docs/lab.md
// gives the figures behind these values.
constexpr int DEFAULT_GENERATIONS = 1000;
constexpr int DEFAULT_COURSES = 10;
constexpr long DEFAULT_MAX_FRAMES = 20000;
constexpr int DEFAULT_VALIDATION_COURSES = 300;
constexpr int DEFAULT_CANDIDATES = 5;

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
    std::optional<int> minutes;            // empty: no limit on the wall time
};

// Validation courses are played to the cap that a champion's score uses.
constexpr long VALIDATION_MAX_FRAMES = 20000;

// The files a training run leaves in its output folder.
constexpr const char* CHECKPOINT_FILE = "checkpoint.txt";
constexpr const char* RUN_FILE = "run.txt";
constexpr const char* GENOME_FILE = "genom.txt";
