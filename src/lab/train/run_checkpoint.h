#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lab/common/game_config.h"
#include "neat/evolution/population.h"
#include "neat/report/statistics_reporter.h"
#include "random/random_source.h"

// What a training run is besides the engine: the settings that decide its
// fitness and how far it has come.
struct RunState {
    std::uint64_t seed = 0;
    int courses = 1;
    long maxFrames = 0;
    int played = 0;  // generations evaluated so far
    // The run is over: the champion survived every validation course, or,
    // without validation, the configuration's fitness criterion was met.
    bool solved = false;
    int validationCourses = 0;  // 0: no validation; the engine's winner
    int candidates = 0;         // genomes validated per generation
    int championSurvived = 0;   // validation courses the champion survived
    bool cutShort = false;      // --minutes ended the run (never checkpointed)
    int minutes = 0;
};

// The text of a checkpoint: the run's state, the configuration's
// fingerprint, the validation settings with the champion so far, the course
// random source and the engine's whole state, then a checksum line over all
// of it. `champion` is required when the run validates.
std::string writeRunCheckpoint(const RunState& run, const GameConfig& game,
                               const RandomSource& courseRandom, const neat::Population& population,
                               const neat::StatisticsReporter& stats,
                               const std::optional<neat::Genome>& champion);

// Restores a checkpoint file into a population made with `game`'s
// configuration and a fresh collector. Throws LabError naming the file and
// line: for another configuration, for anything corrupt or cut short, for
// fields that contradict the engine state (`played`, `solved`), and for a
// file changed after it was written (its checksum line).
// A run that validates gets its champion back in `champion`.
RunState readRunCheckpoint(const std::string& path, const GameConfig& game,
                           RandomSource& courseRandom, neat::Population& population,
                           neat::StatisticsReporter& stats, std::optional<neat::Genome>& champion);
