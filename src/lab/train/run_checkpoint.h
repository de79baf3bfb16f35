#pragma once

#include <cstdint>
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
    int played = 0;       // generations evaluated so far
    bool solved = false;  // the fitness criterion ended the run
};

// The text of a checkpoint: the run's state, the configuration's
// fingerprint, the course random source and the engine's whole state, then a
// checksum line over all of it.
std::string writeRunCheckpoint(const RunState& run, const GameConfig& game,
                               const RandomSource& courseRandom, const neat::Population& population,
                               const neat::StatisticsReporter& stats);

// Restores a checkpoint file into a population made with `game`'s
// configuration and a fresh collector. Throws LabError naming the file and
// line: for another configuration, for anything corrupt or cut short, for
// fields that contradict the engine state (`played`, `solved`), and for a
// file changed after it was written (its checksum line).
RunState readRunCheckpoint(const std::string& path, const GameConfig& game,
                           RandomSource& courseRandom, neat::Population& population,
                           neat::StatisticsReporter& stats);
