#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/game_config.h"
#include "lab/train/champion_validation.h"
#include "lab/train/hard_courses.h"
#include "lab/train/run_state.h"
#include "neat/evolution/population.h"
#include "neat/report/statistics_reporter.h"
#include "random/random_source.h"

namespace lab {

// What a checkpoint keeps of the champion's validation besides the run's
// settings: the champion, the validation courses' random source, and the
// genomes of the population already tried, which a resumed run must not try
// again.
struct ValidationState {
    std::optional<neat::Genome> champion;
    RandomSource random{0};
    std::vector<neat::GenomeKey> tried;
};

// The text of a checkpoint: the run's state, the configuration's
// fingerprint, the course random source and the engine's whole state, the
// validation settings with the champion so far, the pool of hard courses,
// then a checksum line over all of it. `validation.champion` is required when the champion has
// played a validation course.
std::string writeRunCheckpoint(const RunState& run, const game::GameConfig& game,
                               const RandomSource& courseRandom, const neat::Population& population,
                               const neat::StatisticsReporter& stats,
                               const ValidationState& validation, const HardCourses& hard);

// Restores a checkpoint file into a population made with `game`'s
// configuration and a fresh collector. Throws LabError naming the file and
// line: for another configuration, for anything corrupt or cut short, for
// fields that contradict the engine state (`played`, `solved`), and for a
// file changed after it was written (its checksum line).
// A run that validates gets its champion and validation state back in
// `validation`. Checkpoints of the first format, made when every candidate
// played one fixed set of validation courses, still load: the champion's
// record carries over and validation goes on with fresh courses.
RunState readRunCheckpoint(const std::string& path, const game::GameConfig& game,
                           RandomSource& courseRandom, neat::Population& population,
                           neat::StatisticsReporter& stats, ValidationState& validation,
                           HardCourses& hard);

}  // namespace lab
