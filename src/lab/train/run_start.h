#pragma once

#include <memory>

#include "game/game_config.h"
#include "lab/train/hard_courses.h"
#include "lab/train/run_checkpoint.h"
#include "lab/train/run_state.h"
#include "lab/train/train_settings.h"
#include "neat/evolution/population.h"
#include "neat/report/statistics_reporter.h"
#include "random/random_source.h"

namespace lab {

// A run at its start: fresh from the seed, or where a checkpoint left it.
struct RunStart {
    std::unique_ptr<neat::Population> population;
    RandomSource courseRandom{0};
    RunState run;
    ValidationState validation;
    HardCourses hard{0, HARD_COURSE_POOL};
};

// A fresh run from `settings`' seed (drawn unpredictably when none is
// given) and the recipe's defaults for every setting not given.
RunStart freshRun(const TrainSettings& settings, const game::GameConfig& game);

// The run saved in `settings.resumeFile`, its statistics restored into
// `stats`. Settings given again must be the checkpoint's, and
// --generations at least the generations played: others would make a run
// that neither run alone would have made. Throws UsageError naming the
// option, LabError naming the file.
RunStart resumedRun(const TrainSettings& settings, const game::GameConfig& game,
                    neat::StatisticsReporter& stats);

}  // namespace lab
