#include <gtest/gtest.h>

#include "game/config_fit.h"
#include "game/play_rules.h"
#include "game/run_rules.h"
#include "neat/config/config.h"

namespace game {

namespace {

// The README and the learning benchmark promise that a run ends once a ball
// has survived a course (COURSE_FRAME_CAP frames). Fitness is a running sum
// of FITNESS_PER_FRAME, which falls a little short of their product there:
// the threshold must sit between the sums one frame before the cap and at
// it.
TEST(ShippedConfiguration, FitsTheGameAndEndsARunAtTheCourseFrameCap) {
    const neat::Config config = neat::Config::load(ZINDLE_SHIPPED_CONFIG);
    EXPECT_NO_THROW(checkConfigFitsGame(config, ZINDLE_SHIPPED_CONFIG));
    ASSERT_EQ(config.run.fitnessCriterion, neat::FitnessCriterion::Max);
    ASSERT_FALSE(config.run.noFitnessTermination);

    double fitness = 0.0;
    for (long frame = 1; frame < COURSE_FRAME_CAP; ++frame) {
        fitness += FITNESS_PER_FRAME;
    }
    EXPECT_LT(fitness, config.run.fitnessThreshold)
        << "reached one frame before " << COURSE_FRAME_CAP;
    fitness += FITNESS_PER_FRAME;
    EXPECT_GE(fitness, config.run.fitnessThreshold)
        << "not reached after " << COURSE_FRAME_CAP << " frames";
}

}  // namespace

}  // namespace game
