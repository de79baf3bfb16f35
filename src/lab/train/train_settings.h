#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What `zindle-lab train` was asked for.
struct TrainSettings {
    std::string configPath;             // empty: the configuration beside the program
    int generations = 30;               // of the whole run, a resumed one's earlier ones included
    std::optional<std::uint64_t> seed;  // empty: drawn unpredictably
    int threads = 0;                    // 0: every core
    std::string outDir = ".";
    std::optional<int> courses;     // empty: 1, or the checkpoint's
    int checkpointEvery = 0;        // 0: no checkpoint
    std::string resumeFile;         // empty: a fresh run
    std::optional<long> maxFrames;  // empty: 20,000, or the checkpoint's
};

constexpr int DEFAULT_COURSES = 1;
constexpr long DEFAULT_MAX_FRAMES = 20000;

// The files a training run leaves in its output folder.
constexpr const char* CHECKPOINT_FILE = "checkpoint.txt";
constexpr const char* RUN_FILE = "run.txt";
constexpr const char* GENOME_FILE = "genom.txt";
